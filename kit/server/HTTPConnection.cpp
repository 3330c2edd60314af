#include "kit/server/HTTPConnection.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zoetra {
namespace {

/// Reads take at most this many bytes at a time.
constexpr std::size_t readChunk = 64 * 1024;
/// After the response, the peer's remaining bytes are read and dropped for at
/// most this long, so that closing does not reset the connection under the
/// response (which unread input would do).
constexpr auto drainTime = std::chrono::seconds(2);

} // namespace

HTTPConnection::HTTPConnection(qintptr descriptor, HTTPServer& server)
    : QObject(&server)
    , descriptor_(static_cast<int>(descriptor))
    , server_(server)
    , readNotifier_(descriptor, QSocketNotifier::Read)
    , writeNotifier_(descriptor, QSocketNotifier::Write)
    , reader_(std::in_place, server.limits_.maximumRequestBytes)
{
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    writeNotifier_.setEnabled(false);
    connect(&readNotifier_, &QSocketNotifier::activated, this, [this] { readable(); });
    connect(&writeNotifier_, &QSocketNotifier::activated, this, [this] { writePending(); });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { close(); });
    deadline_.start(server.limits_.requestTimeout);
    idleLimit_.setSingleShot(true);
    connect(&idleLimit_, &QTimer::timeout, this, [this] { idleLimitPassed(); });
    idleLimit_.start(server.limits_.idleTimeout);
}

HTTPConnection::~HTTPConnection()
{
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
    releaseBuffer();
    ::close(descriptor_);
    if (state_ != State::Closed)
        server_.connectionClosed();
}

bool HTTPConnection::isIdle() const
{
    // A head without its body holds a place as long as no head at all does.
    return state_ == State::Reading && !idleLimit_.isActive();
}

void HTTPConnection::idleLimitPassed()
{
    if (isIdle())
        server_.closeOldestIdleConnection();
}

void HTTPConnection::readable()
{
    if (state_ == State::Reading)
        readRequestBytes();
    else if (state_ == State::Handling)
        watchCaller();
    else if (state_ == State::Draining)
        discardBytes();
}

/// Bytes after the request are dropped; the end of input (or a reset) means
/// the client no longer waits for the answer.
void HTTPConnection::watchCaller()
{
    char scratch[4096];
    const ssize_t received = ::recv(descriptor_, scratch, sizeof scratch, 0);
    if (received > 0 || (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        return;
    readNotifier_.setEnabled(false);
    caller_.cancel();
}

void HTTPConnection::readRequestBytes()
{
    std::array<char, readChunk> chunk;
    const ssize_t received = ::recv(descriptor_, chunk.data(), chunk.size(), 0);
    if (received < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            process(reader_->status(), true);
        return;
    }
    if (received > 0 && !server_.claimBufferBytes(static_cast<std::size_t>(received))) {
        close();
        return;
    }
    claimedBytes_ += static_cast<std::size_t>(received);
    process(reader_->append(QByteArrayView(chunk.data(), received)), received == 0);
}

void HTTPConnection::process(HTTPRequestReader::Status status, bool peerFinished)
{
    using Status = HTTPRequestReader::Status;
    switch (status) {
    case Status::Complete:
        respondWith(server_.handler_, reader_->takeRequest());
        return;
    case Status::BadRequest:
        refuse(400, "bad request");
        return;
    case Status::HeadTooLarge:
        refuse(431, "request header fields too large");
        return;
    case Status::NotImplemented:
        refuse(501, "only chunked transfer coding is understood");
        return;
    case Status::AwaitingBody:
        if (!std::exchange(headSeen_, true))
            headArrived(reader_->request());
        if (state_ != State::Reading)
            return;
        [[fallthrough]];
    case Status::Incomplete:
        if (peerFinished)
            close();
        return;
    }
}

void HTTPConnection::refuse(int status, const std::string& text)
{
    respondWith([answer = HTTPResponse::text(text, status)](HTTPRequest) -> QCoro::Task<HTTPResponse> { co_return answer; }, {});
}

/// Answers from the head when the server's head check decides; otherwise gives
/// the body a shorter time than the whole request had.
void HTTPConnection::headArrived(HTTPRequest head)
{
    head.port = server_.port();
    if (server_.headCheck_) {
        if (std::optional<HTTPResponse> answer = server_.headCheck_(head)) {
            respondWith([answer = std::move(*answer)](HTTPRequest) -> QCoro::Task<HTTPResponse> { co_return answer; }, {});
            return;
        }
    }
    const auto bodyTime = server_.limits_.bodyTimeout;
    if (deadline_.remainingTimeAsDuration() > bodyTime)
        deadline_.start(bodyTime);
}

void HTTPConnection::respondWith(HTTPServer::Handler handler, HTTPRequest request)
{
    state_ = State::Handling;
    deadline_.stop();
    releaseBuffer();
    request.caller = caller_.start();
    request.port = server_.port();
    // Runs on its own; it sends the response if this connection still exists then.
    respond(QPointer<HTTPConnection>(this), std::move(handler), std::move(request));
}

QCoro::Task<> HTTPConnection::respond(QPointer<HTTPConnection> self, HTTPServer::Handler handler, HTTPRequest request)
{
    // The handler is a copy in this coroutine's frame, so whatever it holds
    // stays alive while it runs, even if the server goes away meanwhile.
    HTTPResponse answer;
    try {
        answer = co_await handler(std::move(request));
    } catch (...) {
        answer = HTTPResponse::text("internal error", 500);
    }
    if (self)
        self->send(HTTPServer::serialize(answer));
}

void HTTPConnection::send(QByteArray bytes)
{
    state_ = State::Writing;
    pending_ = std::move(bytes);
    written_ = 0;
    writePending();
}

void HTTPConnection::writePending()
{
    while (written_ < pending_.size()) {
        const ssize_t sent = ::send(descriptor_, pending_.constData() + written_,
                                    static_cast<std::size_t>(pending_.size() - written_), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            writeNotifier_.setEnabled(true);
            return;
        }
        if (sent < 0) {
            close();
            return;
        }
        written_ += sent;
    }
    writeNotifier_.setEnabled(false);
    pending_.clear();
    ::shutdown(descriptor_, SHUT_WR);
    state_ = State::Draining;
    readNotifier_.setEnabled(true);
    deadline_.start(drainTime);
}

void HTTPConnection::discardBytes()
{
    char scratch[16384];
    const ssize_t received = ::recv(descriptor_, scratch, sizeof scratch, 0);
    if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        close();
}

void HTTPConnection::releaseBuffer()
{
    server_.releaseBufferBytes(claimedBytes_);
    claimedBytes_ = 0;
    reader_.reset();
}

void HTTPConnection::close()
{
    if (state_ == State::Closed)
        return;
    state_ = State::Closed;
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
    deadline_.stop();
    idleLimit_.stop();
    server_.connectionClosed();
    deleteLater();
}

} // namespace zoetra
