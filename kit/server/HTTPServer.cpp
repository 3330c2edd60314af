#include "kit/server/HTTPServer.hpp"

#include "kit/core/text/Numbers.hpp"
#include "kit/server/HTTPConnection.hpp"

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <limits>

namespace zoetra {
namespace {

/// Hands accepted sockets over as bare descriptors, so that the connection can
/// keep writing after the peer half-closes (a QTcpSocket closes on end of input).
class Listener : public QTcpServer {
public:
    explicit Listener(std::function<void(qintptr)> onConnection) : onConnection_(std::move(onConnection)) {}

protected:
    void incomingConnection(qintptr descriptor) override { onConnection_(descriptor); }

private:
    std::function<void(qintptr)> onConnection_;
};

/// Spaces, tabs and the other Unicode space separators; not line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

enum class LengthKind { Valid, NotANumber, Refused };

/// A Content-Length value: an optional sign and decimal digits, nothing else.
/// Anything else counts as 0; a negative value, one beyond 64 bits or one
/// larger than any request may be is refused.
LengthKind contentLength(const std::string& text, std::size_t maximum, std::size_t& length)
{
    length = 0;
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return LengthKind::NotANumber;
    const std::optional<long long> value = numbers::parseInteger(digits);
    if (!value || static_cast<unsigned long long>(*value) > maximum)
        return LengthKind::Refused;
    if (negative && *value != 0)
        return LengthKind::Refused;
    length = static_cast<std::size_t>(*value);
    return LengthKind::Valid;
}

} // namespace

HTTPServer::HTTPServer(Handler handler, QObject* parent) : HTTPServer(std::move(handler), Limits{}, parent) {}

HTTPServer::HTTPServer(Handler handler, Limits limits, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
    , limits_(limits)
    , listener_(std::make_unique<Listener>([this](qintptr descriptor) { accept(descriptor); }))
{
}

HTTPServer::~HTTPServer()
{
    // Connections report to the server when they go; let them go while it is whole.
    qDeleteAll(findChildren<HTTPConnection*>(Qt::FindDirectChildrenOnly));
}

quint16 HTTPServer::start()
{
    if (!listener_->listen(QHostAddress::LocalHost, 0))
        throw StartError("The tool server could not listen on 127.0.0.1: " + listener_->errorString().toStdString());
    port_ = listener_->serverPort();
    return port_;
}

void HTTPServer::stop()
{
    listener_->close();
}

void HTTPServer::accept(qintptr descriptor)
{
    ++openConnections_;
    new HTTPConnection(descriptor, *this);
    closeOldestIdleConnection();
    if (isFull())
        listener_->pauseAccepting();
}

void HTTPServer::connectionClosed()
{
    --openConnections_;
    if (!isFull() && listener_->isListening())
        listener_->resumeAccepting();
}

void HTTPServer::closeOldestIdleConnection()
{
    if (!isFull())
        return;
    // Children keep their order of creation, so the first idle one went idle first.
    for (HTTPConnection* connection : findChildren<HTTPConnection*>(Qt::FindDirectChildrenOnly)) {
        if (connection->isIdle()) {
            connection->close();
            return;
        }
    }
}

bool HTTPServer::claimBufferBytes(std::size_t bytes)
{
    if (bufferedBytes_ + bytes > limits_.maximumBufferedBytes)
        return false;
    bufferedBytes_ += bytes;
    return true;
}

void HTTPServer::releaseBufferBytes(std::size_t bytes)
{
    bufferedBytes_ -= bytes;
}

HTTPServer::Parsed HTTPServer::parse(QByteArrayView bytes, std::size_t maximumRequestBytes)
{
    Parsed parsed;
    const qsizetype headEnd = bytes.indexOf(QByteArrayView("\r\n\r\n"));
    if (headEnd < 0)
        return parsed;
    const QStringList lines = QString::fromUtf8(bytes.first(headEnd)).split(QStringLiteral("\r\n"));
    const QStringList words = lines.front().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return parsed;

    HTTPRequest& request = parsed.request;
    request.method = words[0].toStdString();
    request.path = words[1].toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        request.headers.insert_or_assign(lines[i].first(colon).toLower().toStdString(),
                                         trimmedBlanks(lines[i].sliced(colon + 1)).toStdString());
    }

    std::size_t length = 0;
    if (const auto header = request.header("content-length");
        header && contentLength(*header, maximumRequestBytes, length) == LengthKind::Refused) {
        parsed.status = ParseStatus::BadRequest;
        return parsed;
    }
    const qsizetype bodyStart = headEnd + 4;
    if (static_cast<std::size_t>(bytes.size() - bodyStart) < length) {
        parsed.status = ParseStatus::AwaitingBody;
        return parsed;
    }
    request.body = bytes.sliced(bodyStart, static_cast<qsizetype>(length)).toByteArray();
    parsed.status = ParseStatus::Complete;
    return parsed;
}

QByteArray HTTPServer::serialize(const HTTPResponse& response)
{
    std::map<std::string, std::string> headers = response.headers;
    headers["Content-Length"] = numbers::integer(response.body.size());
    headers["Connection"] = "close";
    std::string head = "HTTP/1.1 " + numbers::integer(response.status) + " " + std::string(reason(response.status)) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    return QByteArray::fromStdString(head) + response.body;
}

std::string_view HTTPServer::reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
    }
}

} // namespace zoetra
