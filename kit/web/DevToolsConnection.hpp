#pragma once

#include "kit/web/Completion.hpp"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace zoetra {

/// One headless Chromium process driven over the DevTools protocol.
///
/// The browser (Debian's chromium-headless-shell) is started by us with
/// --remote-debugging-pipe: commands go to its fd 3 and replies and events come
/// from its fd 4, as NUL-terminated JSON messages. No TCP port is opened. The
/// browser gets a private, temporary profile folder that is removed with the
/// connection; when the effective user is root it runs with --no-sandbox.
///
/// `call` sends one command (optionally to a target session) and finishes with
/// its "result" object, or throws `WebPageError`: the protocol's own error, a
/// browser that stopped ("The browser stopped unexpectedly"), or one that did
/// not answer within the time limit; a browser that stops answering is treated
/// as hung: it is ended and every pending call fails. Events arrive through
/// `eventReceived`. Everything runs on the main thread; reading and writing the
/// pipes never blocks it.
class DevToolsConnection : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::filesystem::path executable = "/usr/bin/chromium-headless-shell";
        /// Frames are produced only on HeadlessExperimental.beginFrame.
        bool beginFrameControl = false;
        QStringList extraArguments;
        std::chrono::milliseconds commandTimeout = std::chrono::seconds(30);
    };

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

    bool isRunning() const { return running_; }

    /// The arguments the browser is started with (without the executable).
    static QStringList browserArguments(const Options& options, const QString& profileFolder);

signals:
    void eventReceived(const QString& method, const QJsonObject& params, const QString& sessionId);
    void browserStopped();

private:
    struct PendingCall {
        QString method;
        Completion<QJsonObject> completion;
    };

    void startBrowser();
    void readMessages();
    void writePending();
    void dispatch(const QByteArray& message);
    void stop(std::exception_ptr reason);
    void failAfter(int id, std::chrono::milliseconds timeout, std::exception_ptr error, bool browserHung);

    Options options_;
    QTemporaryDir profile_;
    QProcess process_;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray inbox_;
    QByteArray outbox_;
    int nextId_ = 1;
    std::map<int, PendingCall> pending_;
    bool running_ = false;
    pid_t processGroup_ = 0;
};

} // namespace zoetra
