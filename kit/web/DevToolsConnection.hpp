#pragma once

#include "kit/support/Completion.hpp"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace zoetra {

class ChildProcess;

/// One headless Chromium process driven over the DevTools protocol.
///
/// The browser (Debian's chromium-headless-shell) is started by us with
/// --remote-debugging-pipe: commands go to its fd 3 and replies and events come
/// from its fd 4, as NUL-terminated JSON messages. No TCP port is opened. The
/// browser gets a private, temporary profile folder that is removed with the
/// browser; when the effective user is root it runs with --no-sandbox.
///
/// `call` sends one command (optionally to a target session) and finishes with
/// its "result" object, or throws `WebPageError`: the protocol's own error, a
/// browser that stopped ("The browser stopped unexpectedly"), or one that did
/// not answer within the time limit; a browser that stops answering is treated
/// as hung: it is ended and every pending call fails. Events arrive through
/// `eventReceived`. Everything runs on the main thread; reading and writing the
/// pipes never blocks it, and neither does stopping: the browser's process group
/// gets SIGTERM and, when it has not quit within the process's grace, SIGKILL.
/// A connection destroyed first leaves its browser to end on its own, within
/// that grace, and to be reaped then; one destroyed after the application's
/// event loop has quit (nothing would then handle the browser's end) waits at
/// most `endGraceAfterQuit` for it, kills what is left and reaps it.
class DevToolsConnection : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::filesystem::path executable = "/usr/bin/chromium-headless-shell";
        /// Frames are produced only on HeadlessExperimental.beginFrame.
        bool beginFrameControl = false;
        /// The browser runs with the resource bundle's huge-page library
        /// preloaded (LD_PRELOAD, ahead of any the application has), which
        /// marks its large anonymous mappings for transparent huge pages: a
        /// third fewer page faults per captured frame, and captures 1.1 to 1.25
        /// times as fast (WebCaptureBench's `hugePages`). Without that library,
        /// or at a path the loader cannot take (a space or a colon in it), the
        /// browser runs without.
        bool hugePages = true;
        QStringList extraArguments;
        std::chrono::milliseconds commandTimeout = std::chrono::seconds(30);
    };

    /// How long a connection destroyed after the event loop has quit waits
    /// for its browser to end before killing it.
    static constexpr std::chrono::milliseconds endGraceAfterQuit{1000};

    /// Starts the browser; throws `WebPageError` when it cannot be started.
    explicit DevToolsConnection(Options options);
    ~DevToolsConnection() override;

    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;

    /// Sends a command. `timeout` overrides the connection's limit; a call that
    /// runs over a timeout given here fails alone (`onTimeout`), while one that
    /// runs over the connection's own limit ends the browser.
    QCoro::Task<QJsonObject> call(QString method, QJsonObject params = {}, QString sessionId = {});
    QCoro::Task<QJsonObject> callWithTimeout(QString method, QJsonObject params, QString sessionId,
                                             std::chrono::milliseconds timeout, std::exception_ptr onTimeout);
    /// Like `call`, but finishes with the browser's reply message as it came,
    /// `{"id":…,"result":{…}}`, unparsed: a reply of megabytes (a screenshot)
    /// is then read on a worker thread instead of here. A reply shorter than
    /// `parsedReplyBytes` is still read here, so that an error fails the call
    /// just as with `call`.
    QCoro::Task<QByteArray> callForRawReply(QString method, QJsonObject params, QString sessionId = {});
    static constexpr qsizetype parsedReplyBytes = 64 * 1024;

    bool isRunning() const { return running_; }
    /// The browser's process id, which is also the id of the process group of
    /// every process the browser starts; 0 once it has ended.
    std::int64_t processId() const;

    /// The arguments the browser is started with (without the executable).
    static QStringList browserArguments(const Options& options, const QString& profileFolder);

signals:
    void eventReceived(const QString& method, const QJsonObject& params, const QString& sessionId);
    void browserStopped();

private:
    struct PendingCall {
        QString method;
        Completion<QJsonObject> completion;
        /// Set for a call that takes its reply unparsed; `completion` stays unused then.
        std::optional<Completion<QByteArray>> rawReply;
        /// The id of this object's timer that ends the call's time limit.
        int timeLimit = 0;
        /// What the call fails with when its time is up.
        std::exception_ptr onTimeout;
        /// A call that runs over the connection's own limit means a hung browser.
        bool hungWhenLate = false;

        void fail(std::exception_ptr error) const;
    };

    void startBrowser();
    /// Queues `call`'s command with its time limit and keeps it until answered.
    void send(QJsonObject params, QString sessionId, std::chrono::milliseconds timeout, std::exception_ptr onTimeout,
              PendingCall call);
    void readMessages();
    void writePending();
    void dispatch(const QByteArray& message);
    void answer(const PendingCall& call, const QJsonObject& reply, const QByteArray& message);
    void stop(std::exception_ptr reason);
    /// Removes a pending call and its time limit.
    std::optional<PendingCall> takeCall(int id);
    void timerEvent(QTimerEvent* event) override;

    Options options_;
    QTemporaryDir profile_;
    std::unique_ptr<ChildProcess> process_;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray inbox_;
    /// Where the search for the end of the message in `inbox_` goes on.
    qsizetype unsearched_ = 0;
    QByteArray outbox_;
    int nextId_ = 1;
    std::map<int, PendingCall> pending_;
    /// The pending call that each time-limit timer belongs to.
    std::map<int, int> callOfTimer_;
    bool running_ = false;
};

} // namespace zoetra
