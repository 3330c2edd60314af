#include "kit/web/DevToolsConnection.hpp"

#include "kit/web/WebPageError.hpp"

#include <QJsonDocument>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zoetra {

namespace {

constexpr int browserReadsFd = 3;
constexpr int browserWritesFd = 4;

void ignoreBrokenPipes()
{
    static const bool ignored = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

void makeNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

DevToolsConnection::DevToolsConnection(Options options) : options_(std::move(options))
{
    ignoreBrokenPipes();
    if (!profile_.isValid())
        throw WebPageError::browserNotStarted("no temporary folder for its profile");
    startBrowser();
}

DevToolsConnection::~DevToolsConnection()
{
    process_.disconnect(this);
    const bool wasRunning = running_;
    stop(std::make_exception_ptr(WebPageError::browserStopped()));
    if (wasRunning || process_.state() != QProcess::NotRunning) {
        // The closed pipe asks the browser to quit; whatever is left of its
        // process group afterwards is ended.
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }
}

QStringList DevToolsConnection::browserArguments(const Options& options, const QString& profileFolder)
{
    QStringList arguments{
        QStringLiteral("--remote-debugging-pipe"),
        QStringLiteral("--user-data-dir=") + profileFolder,
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-background-timer-throttling"),
        QStringLiteral("--disable-renderer-backgrounding"),
        QStringLiteral("--disable-backgrounding-occluded-windows"),
        QStringLiteral("--force-color-profile=srgb"),
        QStringLiteral("--hide-scrollbars"),
        QStringLiteral("--mute-audio"),
    };
    if (options.beginFrameControl)
        arguments << QStringLiteral("--enable-begin-frame-control") << QStringLiteral("--deterministic-mode");
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    arguments << options.extraArguments << QStringLiteral("about:blank");
    return arguments;
}

void DevToolsConnection::startBrowser()
{
    int toBrowser[2];
    int fromBrowser[2];
    if (::pipe2(toBrowser, O_CLOEXEC) != 0)
        throw WebPageError::browserNotStarted("no pipe");
    if (::pipe2(fromBrowser, O_CLOEXEC) != 0) {
        ::close(toBrowser[0]);
        ::close(toBrowser[1]);
        throw WebPageError::browserNotStarted("no pipe");
    }
    const int childReads = toBrowser[0];
    const int childWrites = fromBrowser[1];
    process_.setChildProcessModifier([childReads, childWrites] {
        // Moved out of the way first, so that dup2 cannot clobber one with the other.
        const int reads = ::fcntl(childReads, F_DUPFD_CLOEXEC, 10);
        const int writes = ::fcntl(childWrites, F_DUPFD_CLOEXEC, 10);
        ::dup2(reads, browserReadsFd);
        ::dup2(writes, browserWritesFd);
        ::setpgid(0, 0);
    });
    process_.setProgram(QString::fromStdString(options_.executable.string()));
    process_.setArguments(browserArguments(options_, profile_.path()));
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    const bool started = process_.waitForStarted(10000);
    ::close(childReads);
    ::close(childWrites);
    toBrowser_ = toBrowser[1];
    fromBrowser_ = fromBrowser[0];
    if (!started) {
        ::close(toBrowser_);
        ::close(fromBrowser_);
        toBrowser_ = fromBrowser_ = -1;
        throw WebPageError::browserNotStarted(process_.errorString().toStdString());
    }
    processGroup_ = static_cast<pid_t>(process_.processId());
    makeNonBlocking(toBrowser_);
    makeNonBlocking(fromBrowser_);
    running_ = true;

    readNotifier_ = new QSocketNotifier(fromBrowser_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &DevToolsConnection::readMessages);
    writeNotifier_ = new QSocketNotifier(toBrowser_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &DevToolsConnection::writePending);
    connect(&process_, &QProcess::finished, this,
            [this] { stop(std::make_exception_ptr(WebPageError::browserStopped())); });
}

QCoro::Task<QJsonObject> DevToolsConnection::call(QString method, QJsonObject params, QString sessionId)
{
    return callWithTimeout(std::move(method), std::move(params), std::move(sessionId), options_.commandTimeout, nullptr);
}

QCoro::Task<QJsonObject> DevToolsConnection::callWithTimeout(QString method, QJsonObject params, QString sessionId,
                                                             std::chrono::milliseconds timeout,
                                                             std::exception_ptr onTimeout)
{
    if (!running_)
        throw WebPageError::browserStopped();
    const int id = nextId_++;
    QJsonObject message{{QString::fromLatin1("id"), id}, {QString::fromLatin1("method"), method}, {QString::fromLatin1("params"), params}};
    if (!sessionId.isEmpty())
        message.insert(QString::fromLatin1("sessionId"), sessionId);
    Completion<QJsonObject> completion;
    pending_.emplace(id, PendingCall{method, completion});
    const bool hungWhenLate = onTimeout == nullptr;
    failAfter(id, timeout,
              hungWhenLate ? std::make_exception_ptr(WebPageError::browserNotAnswering(method.toStdString())) : onTimeout,
              hungWhenLate);
    outbox_ += QJsonDocument(message).toJson(QJsonDocument::Compact);
    outbox_ += '\0';
    writePending();
    co_return co_await completion;
}

void DevToolsConnection::failAfter(int id, std::chrono::milliseconds timeout, std::exception_ptr error, bool browserHung)
{
    QTimer::singleShot(timeout, this, [this, id, error, browserHung] {
        const auto found = pending_.find(id);
        if (found == pending_.end())
            return;
        if (browserHung) {
            stop(error);
            return;
        }
        found->second.completion.fail(error);
        pending_.erase(found);
    });
}

void DevToolsConnection::writePending()
{
    while (running_ && !outbox_.isEmpty()) {
        const ssize_t written = ::write(toBrowser_, outbox_.constData(), static_cast<size_t>(outbox_.size()));
        if (written > 0) {
            outbox_.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        stop(std::make_exception_ptr(WebPageError::browserStopped()));
        return;
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(false);
}

void DevToolsConnection::readMessages()
{
    char chunk[1 << 16];
    bool ended = false;
    for (;;) {
        const ssize_t count = ::read(fromBrowser_, chunk, sizeof chunk);
        if (count > 0) {
            inbox_.append(chunk, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        ended = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    std::vector<QByteArray> messages;
    qsizetype start = 0;
    for (qsizetype end = inbox_.indexOf('\0'); end >= 0; end = inbox_.indexOf('\0', start)) {
        messages.push_back(inbox_.mid(start, end - start));
        start = end + 1;
    }
    inbox_.remove(0, start);

    QPointer<DevToolsConnection> alive(this);
    for (const QByteArray& message : messages) {
        dispatch(message);
        if (!alive)
            return;
    }
    if (ended)
        stop(std::make_exception_ptr(WebPageError::browserStopped()));
}

void DevToolsConnection::dispatch(const QByteArray& message)
{
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    if (object.contains(QString::fromLatin1("id"))) {
        const auto found = pending_.find(object.value(QString::fromLatin1("id")).toInt());
        if (found == pending_.end())
            return;
        const PendingCall call = found->second;
        pending_.erase(found);
        if (object.contains(QStringLiteral("error")))
            call.completion.fail(std::make_exception_ptr(WebPageError::protocol(
                call.method.toStdString(),
                object.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString().toStdString())));
        else
            call.completion.resolve(object.value(QStringLiteral("result")).toObject());
        return;
    }
    emit eventReceived(object.value(QString::fromLatin1("method")).toString(),
                       object.value(QString::fromLatin1("params")).toObject(),
                       object.value(QString::fromLatin1("sessionId")).toString());
}

void DevToolsConnection::stop(std::exception_ptr reason)
{
    if (!running_)
        return;
    running_ = false;
    delete readNotifier_;
    delete writeNotifier_;
    readNotifier_ = writeNotifier_ = nullptr;
    ::close(toBrowser_);
    ::close(fromBrowser_);
    toBrowser_ = fromBrowser_ = -1;
    auto pending = std::exchange(pending_, {});
    for (auto& [id, call] : pending)
        call.completion.fail(reason);
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(2000))
        process_.kill();
    if (processGroup_ > 0)
        ::kill(-processGroup_, SIGKILL);
    emit browserStopped();
}

} // namespace zoetra
