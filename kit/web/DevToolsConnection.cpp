#include "kit/web/DevToolsConnection.hpp"

#include "kit/core/io/TemporaryName.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ChildProcess.hpp"
#include "kit/web/BrowserSwitches.hpp"
#include "kit/web/WebPageError.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace zoetra {

namespace {

void makeNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

/// Room in the pipe the browser writes to: a 1080p screenshot is megabytes of
/// text, which the default 64 KiB would cut into a wake-up of ours and a
/// stalled write of the browser's for every piece. Where the system allows
/// less, the pipe keeps its size.
constexpr int replyPipeBytes = 1 << 20;

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

/// Lets a stopping browser end after its connection has gone, without anybody
/// waiting for it: its process object and profile folder stay until it has
/// ended, or until the application's event loop quits or the application
/// object goes, which kill it; then both go. (A folder that the dying browser
/// still writes to may stay behind.)
void letBrowserEnd(std::unique_ptr<ChildProcess> process, const QTemporaryDir& profile)
{
    ChildProcess* browser = process.release();
    browser->setParent(QCoreApplication::instance());
    QObject::connect(browser, &QObject::destroyed, [folder = profile.path().toStdString()] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    QObject::connect(browser, &ChildProcess::finished, browser, &QObject::deleteLater);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, browser, [browser] { delete browser; });
}

/// Set while the application's event loop has quit and no event has been
/// handled since, as at the application's end: a browser left to end then
/// would wait for events that nobody handles any more.
bool eventLoopHasQuit = false;

/// Follows the application's event loop into `eventLoopHasQuit`.
void followEventLoop()
{
    static QPointer<QCoreApplication> followed;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || followed == application)
        return;
    followed = application;
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, [application] {
        eventLoopHasQuit = true;
        // Runs with the next event handled, if one ever is.
        QMetaObject::invokeMethod(application, [] { eventLoopHasQuit = false; }, Qt::QueuedConnection);
    });
}

bool eventLoopRuns()
{
    return QCoreApplication::instance() && !eventLoopHasQuit;
}

/// Waits at most `grace` for the process `pid`, a child of ours, to exit.
void awaitExit(int pid, std::chrono::milliseconds grace)
{
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0)
        return;
    pollfd exited{pidFd, POLLIN, 0};
    while (::poll(&exited, 1, static_cast<int>(grace.count())) < 0 && errno == EINTR) {
    }
    ::close(pidFd);
}

/// The pattern of the browser's profile folder in the system's temporary
/// folder, named as every temporary file of ours so a crashed run's is swept.
QString profileTemplate()
{
    return QDir::tempPath() + QLatin1Char('/') + QString::fromStdString(temporaryName::pattern());
}

/// The id of a reply that begins as the browser writes its replies,
/// `{"id":<digits>,`; none for anything else, which is then read in full.
std::optional<int> leadingReplyId(const QByteArray& message)
{
    const QByteArrayView opening = "{\"id\":";
    if (!message.startsWith(opening))
        return std::nullopt;
    const qsizetype digits = opening.size();
    qsizetype end = digits;
    while (end < message.size() && end - digits < 9 && message[end] >= '0' && message[end] <= '9')
        ++end;
    if (end == digits || end >= message.size() || message[end] != ',')
        return std::nullopt;
    return QByteArrayView(message).sliced(digits, end - digits).toInt();
}

/// The application's environment with the huge-page library preloaded; none
/// (the browser inherits the application's) when not asked for or not usable.
std::optional<std::map<std::string, std::string>> browserEnvironment(const DevToolsConnection::Options& options)
{
    if (!options.hugePages)
        return std::nullopt;
    const std::string library = ZoetraResources::browserHugePages().string();
    std::error_code missing;
    if (library.find_first_of(" :") != std::string::npos || !std::filesystem::is_regular_file(library, missing))
        return std::nullopt;
    const QProcessEnvironment application = QProcessEnvironment::systemEnvironment();
    std::map<std::string, std::string> variables;
    for (const QString& name : application.keys())
        variables[name.toStdString()] = application.value(name).toStdString();
    std::string& preload = variables["LD_PRELOAD"];
    preload = preload.empty() ? library : library + ':' + preload;
    return variables;
}

std::vector<std::string> standardStrings(const QStringList& texts)
{
    std::vector<std::string> strings;
    for (const QString& text : texts)
        strings.push_back(text.toStdString());
    return strings;
}

} // namespace

DevToolsConnection::DevToolsConnection(Options options) : options_(std::move(options)), profile_(profileTemplate())
{
    followEventLoop();
    if (!profile_.isValid())
        throw WebPageError::browserNotStarted("no temporary folder for its profile");
    startBrowser();
}

DevToolsConnection::~DevToolsConnection()
{
    process_->disconnect(this);
    stop(std::make_exception_ptr(WebPageError::browserStopped()));
    if (!process_->isRunning())
        return;
    if (eventLoopRuns()) {
        profile_.setAutoRemove(false);
        letBrowserEnd(std::move(process_), profile_);
        return;
    }
    // Without the event loop, its grace is waited for here; then the process
    // object kills what is left of the browser's group and reaps it, and the
    // profile folder goes.
    awaitExit(process_->processId(), endGraceAfterQuit);
    process_.reset();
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
        browserSwitches::noWebRtcUdp(),
    };
    if (options.beginFrameControl)
        arguments << QStringLiteral("--enable-begin-frame-control") << QStringLiteral("--deterministic-mode");
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    // No address: the browser opens no tab of its own, whose renderer would
    // only cost start-up time and memory; each page makes its own target.
    arguments << options.extraArguments;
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
    toBrowser_ = toBrowser[1];
    fromBrowser_ = fromBrowser[0];
    // The browser reads commands from its fd 3 and writes replies to its fd 4.
    process_ = std::make_unique<ChildProcess>(ProcessSpec{
        .executable = options_.executable,
        .arguments = standardStrings(browserArguments(options_, profile_.path())),
        .environment = browserEnvironment(options_),
        .inheritedDescriptors = {toBrowser[0], fromBrowser[1]},
    });
    try {
        process_->start();
    } catch (const std::exception& error) {
        closeDescriptor(toBrowser_);
        closeDescriptor(fromBrowser_);
        throw WebPageError::browserNotStarted(error.what());
    }
    makeNonBlocking(toBrowser_);
    makeNonBlocking(fromBrowser_);
    ::fcntl(fromBrowser_, F_SETPIPE_SZ, replyPipeBytes);
    running_ = true;

    readNotifier_ = new QSocketNotifier(fromBrowser_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &DevToolsConnection::readMessages);
    writeNotifier_ = new QSocketNotifier(toBrowser_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &DevToolsConnection::writePending);
    connect(process_.get(), &ChildProcess::finished, this,
            [this] { stop(std::make_exception_ptr(WebPageError::browserStopped())); });
}

std::int64_t DevToolsConnection::processId() const
{
    return process_->processId();
}

QCoro::Task<QJsonObject> DevToolsConnection::call(QString method, QJsonObject params, QString sessionId)
{
    return callWithTimeout(std::move(method), std::move(params), std::move(sessionId), options_.commandTimeout, nullptr);
}

QCoro::Task<QJsonObject> DevToolsConnection::callWithTimeout(QString method, QJsonObject params, QString sessionId,
                                                             std::chrono::milliseconds timeout,
                                                             std::exception_ptr onTimeout)
{
    PendingCall call;
    call.method = std::move(method);
    const Completion<QJsonObject> reply = call.completion;
    send(std::move(params), std::move(sessionId), timeout, onTimeout, std::move(call));
    co_return co_await reply;
}

QCoro::Task<QByteArray> DevToolsConnection::callForRawReply(QString method, QJsonObject params, QString sessionId)
{
    PendingCall call;
    call.method = std::move(method);
    const Completion<QByteArray> reply;
    call.rawReply = reply;
    send(std::move(params), std::move(sessionId), options_.commandTimeout, nullptr, std::move(call));
    co_return co_await reply;
}

void DevToolsConnection::send(QJsonObject params, QString sessionId, std::chrono::milliseconds timeout,
                              std::exception_ptr onTimeout, PendingCall call)
{
    if (!running_)
        throw WebPageError::browserStopped();
    const int id = nextId_++;
    QJsonObject message{{QString::fromLatin1("id"), id}, {QString::fromLatin1("method"), call.method}, {QString::fromLatin1("params"), params}};
    if (!sessionId.isEmpty())
        message.insert(QString::fromLatin1("sessionId"), sessionId);
    call.hungWhenLate = onTimeout == nullptr;
    call.onTimeout = call.hungWhenLate
                         ? std::make_exception_ptr(WebPageError::browserNotAnswering(call.method.toStdString()))
                         : onTimeout;
    call.timeLimit = startTimer(timeout);
    callOfTimer_.emplace(call.timeLimit, id);
    pending_.emplace(id, std::move(call));
    outbox_ += QJsonDocument(message).toJson(QJsonDocument::Compact);
    outbox_ += '\0';
    writePending();
}

void DevToolsConnection::PendingCall::fail(std::exception_ptr error) const
{
    if (rawReply)
        rawReply->fail(error);
    else
        completion.fail(error);
}

std::optional<DevToolsConnection::PendingCall> DevToolsConnection::takeCall(int id)
{
    const auto found = pending_.find(id);
    if (found == pending_.end())
        return std::nullopt;
    PendingCall call = std::move(found->second);
    pending_.erase(found);
    killTimer(call.timeLimit);
    callOfTimer_.erase(call.timeLimit);
    return call;
}

void DevToolsConnection::timerEvent(QTimerEvent* event)
{
    const auto found = callOfTimer_.find(event->timerId());
    if (found == callOfTimer_.end())
        return;
    const std::optional<PendingCall> call = takeCall(found->second);
    call->fail(call->onTimeout);
    if (call->hungWhenLate)
        stop(call->onTimeout); // every other call fails the same way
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
    bool ended = false;
    for (;;) {
        // Read straight into the inbox, whose memory stays from message to message.
        const qsizetype filled = inbox_.size();
        inbox_.resize(filled + replyPipeBytes);
        const ssize_t count = ::read(fromBrowser_, inbox_.data() + filled, replyPipeBytes);
        inbox_.resize(filled + std::max<qsizetype>(count, 0));
        if (count > 0)
            continue;
        if (count < 0 && errno == EINTR)
            continue;
        ended = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // Only what arrived since the last read is searched for the end of a
    // message: a large one comes in many reads.
    std::vector<QByteArray> messages;
    qsizetype start = 0;
    for (qsizetype end = inbox_.indexOf('\0', unsearched_); end >= 0; end = inbox_.indexOf('\0', start)) {
        messages.push_back(inbox_.mid(start, end - start));
        start = end + 1;
    }
    inbox_.remove(0, start);
    unsearched_ = inbox_.size();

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
    // A large reply to a call that wants it unparsed goes on without being read.
    if (message.size() >= parsedReplyBytes) {
        if (const std::optional<int> id = leadingReplyId(message); id && pending_.contains(*id) && pending_.at(*id).rawReply) {
            takeCall(*id)->rawReply->resolve(message);
            return;
        }
    }
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    if (object.contains(QString::fromLatin1("id"))) {
        if (const std::optional<PendingCall> call = takeCall(object.value(QString::fromLatin1("id")).toInt()))
            answer(*call, object, message);
        return;
    }
    emit eventReceived(object.value(QString::fromLatin1("method")).toString(),
                       object.value(QString::fromLatin1("params")).toObject(),
                       object.value(QString::fromLatin1("sessionId")).toString());
}

void DevToolsConnection::answer(const PendingCall& call, const QJsonObject& reply, const QByteArray& message)
{
    if (reply.contains(QStringLiteral("error")))
        call.fail(std::make_exception_ptr(WebPageError::protocol(
            call.method.toStdString(),
            reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString().toStdString())));
    else if (call.rawReply)
        call.rawReply->resolve(message);
    else
        call.completion.resolve(reply.value(QStringLiteral("result")).toObject());
}

void DevToolsConnection::stop(std::exception_ptr reason)
{
    if (!running_)
        return;
    running_ = false;
    delete readNotifier_;
    delete writeNotifier_;
    readNotifier_ = writeNotifier_ = nullptr;
    closeDescriptor(toBrowser_);
    closeDescriptor(fromBrowser_);
    for (const auto& [timer, id] : std::exchange(callOfTimer_, {}))
        killTimer(timer);
    for (const auto& [id, call] : std::exchange(pending_, {}))
        call.fail(reason);
    // The closed pipe already asks the browser to quit; whatever is left of its
    // process group when the grace is over is killed.
    process_->terminate();
    emit browserStopped();
}

} // namespace zoetra
