#include "kit/server/HTTPServer.hpp"

#include "kit/core/text/Numbers.hpp"
#include "kit/server/HTTPConnection.hpp"

#include <QHostAddress>
#include <QString>
#include <QTcpServer>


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
    HTTPRequestReader reader(maximumRequestBytes);
    const ParseStatus status = reader.append(bytes);
    return {status, reader.takeRequest()};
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
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
    }
}

} // namespace zoetra
