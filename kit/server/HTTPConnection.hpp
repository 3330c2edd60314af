#pragma once

// One accepted connection of HTTPServer (internal to the server): reads one
// request, runs the handler, sends the response, then closes gracefully.
// While the handler runs it watches for the client hanging up, and cancels
// the request's caller guard when it does.

#include "kit/server/HTTPServer.hpp"

#include <QByteArray>

#include <optional>
#include <string>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

namespace zoetra {

class HTTPConnection : public QObject {
public:
    HTTPConnection(qintptr descriptor, HTTPServer& server);
    ~HTTPConnection() override;

    /// True once the idle limit has passed without a whole request.
    bool isIdle() const;
    /// Stops all work and frees the connection's place in the server at once;
    /// the object goes when the event loop next runs.
    void close();

private:
    enum class State { Reading, Handling, Writing, Draining, Closed };

    void readable();
    void readRequestBytes();
    void discardBytes();
    void watchCaller();
    void process(HTTPRequestReader::Status status, bool peerFinished);
    void refuse(int status, const std::string& text);
    void headArrived(HTTPRequest head);
    void respondWith(HTTPServer::Handler handler, HTTPRequest request);
    static QCoro::Task<> respond(QPointer<HTTPConnection> self, HTTPServer::Handler handler, HTTPRequest request);
    void send(QByteArray bytes);
    void writePending();
    void releaseBuffer();
    void idleLimitPassed();

    int descriptor_;
    HTTPServer& server_;
    State state_ = State::Reading;
    QSocketNotifier readNotifier_;
    QSocketNotifier writeNotifier_;
    QTimer deadline_;
    QTimer idleLimit_;
    bool headSeen_ = false;
    TaskSlot caller_;
    std::optional<HTTPRequestReader> reader_;
    std::size_t claimedBytes_ = 0;
    QByteArray pending_;
    qsizetype written_ = 0;
};

} // namespace zoetra
