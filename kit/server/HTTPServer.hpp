#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the tool endpoint. It reads one
// request per connection, hands it to an asynchronous handler, writes the
// handler's response with "Connection: close" and closes the connection. No
// TLS or keep-alive: requests pipelined after the first go unanswered, and
// the "Connection: close" tells their client to send them again. A body is
// read by its Content-Length or decoded from chunked transfer coding; any
// other coding is answered 501.
//
//   HTTPServer server([](HTTPRequest request) -> QCoro::Task<HTTPResponse> {
//       co_return HTTPResponse::text("ok");
//   });
//   quint16 port = server.start();   // throws HTTPServer::StartError
//
// Everything runs on the thread that owns the server, driven by its event
// loop. A handler that waits (co_await) does not hold up other connections.
// A local process cannot exhaust the server: open connections are capped (new
// ones wait in the listen queue), a request must arrive within a time limit and
// its body within a shorter one once its head is in, buffered bytes are capped
// per connection and in total, a head larger than 16 KiB is answered 431 and
// a negative or oversized Content-Length 400, at once. Each received byte is
// looked at once (HTTPRequestReader), however the request is split. A head check (`checkHeadsWith`) answers a request from
// its head alone, so that a refused caller's body is never waited for. Idle
// connections cannot lock others out: while the server is full, a connection
// that has not sent its whole request within a short limit is closed, the
// oldest first.
//
// The handler learns through `HTTPRequest::caller` when the client hangs up
// (closes or half-closes its end) before the response: work done only for it
// can stop.

#include "kit/core/Error.hpp"
#include "kit/server/HTTPRequest.hpp"
#include "kit/server/HTTPRequestReader.hpp"
#include "kit/server/HTTPResponse.hpp"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QTcpServer;

namespace zoetra {

class HTTPConnection;

class HTTPServer : public QObject {
public:
    /// Turns a request into a response; must not throw (a throw is answered 500).
    using Handler = std::function<QCoro::Task<HTTPResponse>(HTTPRequest)>;
    /// Looks at a request's head (no body yet) and returns the answer when the
    /// head alone decides it; none to read the body and call the handler.
    using HeadCheck = std::function<std::optional<HTTPResponse>(const HTTPRequest& head)>;

    /// The largest request a connection may deliver, head and body.
    static constexpr std::size_t defaultMaximumRequestBytes = 64 * 1024 * 1024;

    struct Limits {
        /// Connections open at once; further ones wait in the listen queue.
        int maximumConnections = 128;
        /// Time a connection has to deliver its whole request.
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(15);
        /// Time a connection has, once its request head is in, to deliver the
        /// body (within `requestTimeout` still).
        std::chrono::milliseconds bodyTimeout = std::chrono::seconds(4);
        /// Time after which a connection that has not delivered its whole
        /// request, head or body, counts as idle, and is closed while the
        /// server is full.
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(2);
        /// Largest request (head and body) one connection may buffer.
        std::size_t maximumRequestBytes = defaultMaximumRequestBytes;
        /// Bytes all connections together may buffer while reading requests.
        std::size_t maximumBufferedBytes = 256 * 1024 * 1024;
    };

    /// The server could not listen on the loopback address.
    class StartError : public Error {
    public:
        using Error::Error;
    };

    /// `AwaitingBody`: the head is complete (and in `request`), the body is not.
    using ParseStatus = HTTPRequestReader::Status;
    struct Parsed {
        ParseStatus status = ParseStatus::Incomplete;
        HTTPRequest request;
    };

    explicit HTTPServer(Handler handler, QObject* parent = nullptr);
    HTTPServer(Handler handler, Limits limits, QObject* parent = nullptr);
    ~HTTPServer() override;

    /// Lets `check` answer requests from their heads, before their bodies are read.
    void checkHeadsWith(HeadCheck check) { headCheck_ = std::move(check); }
    /// Starts listening on 127.0.0.1 on a port the system chooses and returns it.
    quint16 start();
    /// Stops accepting connections; accepted ones finish on their own.
    void stop();
    /// The bound port; 0 before start().
    quint16 port() const { return port_; }
    /// The connections open now, from accepted until closed.
    int openConnections() const { return openConnections_; }

    /// Reads one request from all its bytes at once (as `HTTPRequestReader` does piece by piece).
    static Parsed parse(QByteArrayView bytes, std::size_t maximumRequestBytes = defaultMaximumRequestBytes);
    static QByteArray serialize(const HTTPResponse& response);
    static std::string_view reason(int status);

private:
    friend class HTTPConnection;

    void accept(qintptr descriptor);
    void connectionClosed();
    bool isFull() const { return openConnections_ >= limits_.maximumConnections; }
    /// While the server is full: closes the connection that went idle first, if any.
    void closeOldestIdleConnection();
    /// Claims `bytes` more of the shared buffer budget; false when it is spent.
    bool claimBufferBytes(std::size_t bytes);
    void releaseBufferBytes(std::size_t bytes);

    Handler handler_;
    HeadCheck headCheck_;
    Limits limits_;
    std::unique_ptr<QTcpServer> listener_;
    quint16 port_ = 0;
    int openConnections_ = 0;
    std::size_t bufferedBytes_ = 0;
};

} // namespace zoetra
