#pragma once

// One accepted connection of HTTPServer (internal to the server): reads one
// request, runs the handler, sends the response, then closes gracefully.

#include "kit/server/HTTPServer.hpp"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

namespace zoetra {

class HTTPConnection : public QObject {
public:
    HTTPConnection(qintptr descriptor, HTTPServer& server);
    ~HTTPConnection() override;

private:
    enum class State { Reading, Handling, Writing, Draining };

    void readable();
    void readRequestBytes();
    void discardBytes();
    void process(bool peerFinished);
    void respondWith(HTTPServer::Handler handler, HTTPRequest request);
    static QCoro::Task<> respond(QPointer<HTTPConnection> self, HTTPServer::Handler handler, HTTPRequest request);
    void send(QByteArray bytes);
    void writePending();
    void releaseBuffer();
    void close();

    int descriptor_;
    HTTPServer& server_;
    State state_ = State::Reading;
    QSocketNotifier readNotifier_;
    QSocketNotifier writeNotifier_;
    QTimer deadline_;
    QByteArray buffer_;
    std::size_t claimedBytes_ = 0;
    QByteArray pending_;
    qsizetype written_ = 0;
};

} // namespace zoetra
