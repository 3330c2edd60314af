#include "kit/support/ChildProcess.hpp"

#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ExecutionGuard.hpp"
#include "kit/support/ExecutionRule.hpp"
#include "kit/support/ProcessKeeper.hpp"
#include "kit/support/ProcessSpawn.hpp"
#include "kit/support/WriteReportPipe.hpp"
#include "kit/support/WriteTrace.hpp"
#include "kit/support/WriteTracing.hpp"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace zoetra {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t readChunkBytes = 64 * 1024;
// At most this much is read per wake-up, so one chatty child cannot starve the event loop.
constexpr std::size_t readBudgetBytes = 1024 * 1024;

void ignoreBrokenPipeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// glibc's own wrappers for these are not declared for C++ in Debian 12.
int openProcessDescriptor(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int sendSignal(int pidFd, int signal)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
}

/// The child's environment as NAME=value entries: the given one, else this
/// process's own. A child started in a folder of its own finds that folder in
/// PWD and has no OLDPWD: programs that take their working folder from PWD
/// rather than from the system (OpenCode does) would otherwise work wherever
/// this application was started.
std::vector<std::string> environmentEntries(const ProcessSpec& spec)
{
    std::vector<std::string> entries;
    if (spec.environment)
        for (const auto& [name, value] : *spec.environment)
            entries.push_back(name + "=" + value);
    else
        for (char** entry = environ; *entry != nullptr; ++entry)
            entries.emplace_back(*entry);
    if (!spec.workingDirectory)
        return entries;
    std::erase_if(entries, [](const std::string& entry) { return entry.starts_with("PWD=") || entry.starts_with("OLDPWD="); });
    std::error_code ignored;
    fs::path folder = fs::absolute(*spec.workingDirectory, ignored).lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path(); // "/projects/film/" is "/projects/film"
    entries.push_back("PWD=" + folder.string());
    return entries;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

/// Both ends of a fresh pipe, closed on destruction unless released.
struct PipeEnds {
    int read = -1;
    int write = -1;

    PipeEnds()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        read = fds[0];
        write = fds[1];
    }
    ~PipeEnds()
    {
        closeDescriptor(read);
        closeDescriptor(write);
    }
    PipeEnds(const PipeEnds&) = delete;
    PipeEnds& operator=(const PipeEnds&) = delete;

    int releaseRead() { return std::exchange(read, -1); }
    int releaseWrite() { return std::exchange(write, -1); }
};

/// A descriptor closed on destruction.
struct Descriptor {
    int fd = -1;

    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() { closeDescriptor(fd); }
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
};

constexpr int firstInheritedDescriptor = 3;

/// Copies of `descriptors` above every number the child gets them at (3, 4, …),
/// so that placing one cannot overwrite another; closed on exec, they must live
/// until the spawn.
std::vector<Descriptor> copiesToHandOver(const std::vector<int>& descriptors)
{
    const int firstFree = firstInheritedDescriptor + static_cast<int>(descriptors.size());
    std::vector<Descriptor> copies;
    copies.reserve(descriptors.size());
    for (const int fd : descriptors) {
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, firstFree);
        if (copy < 0)
            throw std::system_error(errno, std::generic_category(), "fcntl");
        copies.emplace_back(copy);
    }
    return copies;
}

std::optional<ProcessExit> exitOf(const siginfo_t& info)
{
    if (info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ProcessExit{info.si_status, false};
    return ProcessExit{info.si_status, true};
}

/// The exit of an exited child, without reaping it.
std::optional<ProcessExit> peekExit(int pidFd)
{
    siginfo_t info{};
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidFd), &info, WEXITED | WNOWAIT | WNOHANG) != 0)
        return std::nullopt;
    return exitOf(info);
}

void reapNow(int pidFd)
{
    siginfo_t info{};
    ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidFd), &info, WEXITED | WNOHANG);
}

/// Waits until the child has ended, and reaps it.
void reapWhenEnded(int pidFd)
{
    siginfo_t info{};
    while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidFd), &info, WEXITED) != 0 && errno == EINTR) {
    }
}

/// Reaps the child once it has ended (one sent SIGKILL, or a keeper whose
/// program's tree lives on) without making the caller wait, and lets go of
/// `heldUntilEnded` then. Without a thread to wait on, lets go at once.
void reapInBackground(int pidFd, std::shared_ptr<void> heldUntilEnded = {})
{
    try {
        std::thread([pidFd, held = std::move(heldUntilEnded)] {
            reapWhenEnded(pidFd);
            ::close(pidFd);
        }).detach();
    } catch (const std::system_error&) {
        ::close(pidFd);
    }
}

} // namespace

struct ChildProcess::Pipe {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    bool isOutput = true;

    bool isOpen() const { return fd >= 0; }
    void close()
    {
        delete notifier;
        notifier = nullptr;
        closeDescriptor(fd);
    }
};

ChildProcess::ChildProcess(ProcessSpec spec, QObject* parent)
    : QObject(parent), spec_(std::move(spec))
{
}

ChildProcess::~ChildProcess()
{
    closeInheritedDescriptors();
    if (output_)
        output_->close();
    if (error_)
        error_->close();
    delete inputNotifier_;
    inputNotifier_ = nullptr;
    closeDescriptor(inputFd_);
    if (pidFd_ < 0)
        return;
    delete exitNotifier_;
    exitNotifier_ = nullptr;
    delete keeperNotifier_;
    keeperNotifier_ = nullptr;
    const bool exited = peekExit(pidFd_).has_value();
    if (!exit_ || killTimer_->isActive())
        signalGroup(SIGKILL);
    if (keeper_ && exit_ && !exited) {
        // What the program left running lives on with its keeper, until it
        // ends or we do; the program, signalled no more, may now be reaped.
        keeper_->release();
        reapInBackground(std::exchange(pidFd_, -1), std::shared_ptr<ProcessKeeper>(std::move(keeper_)));
        return;
    }
    keeper_.reset(); // a keeper let go of ends the tree
    if (exited) {
        reapNow(pidFd_);
        ::close(pidFd_);
    } else {
        reapInBackground(pidFd_);
    }
}

bool ChildProcess::isRunning() const
{
    return pidFd_ >= 0 && !exit_;
}

int ChildProcess::processId() const
{
    return isRunning() ? pid_ : 0;
}

void ChildProcess::start()
{
    ignoreBrokenPipeSignal();
    const auto closeHandedDescriptors = qScopeGuard([this] { closeInheritedDescriptors(); });
    std::error_code ignored;
    const fs::path program = fs::absolute(spec_.executable, ignored);
    const std::string programText = program.string();

    auto checkLength = [&](std::size_t length) {
        if (length > maximumArgumentBytes)
            throw ProcessLaunchError::argumentTooLong(spec_.executable, length);
    };
    checkLength(programText.size());
    std::vector<std::string> line{programText};
    line.insert(line.end(), spec_.arguments.begin(), spec_.arguments.end());
    if (spec_.treeEndsWithUs) {
        keeper_ = std::make_unique<ProcessKeeper>();
        const int keeperEndNumber = firstInheritedDescriptor + static_cast<int>(spec_.inheritedDescriptors.size());
        spec_.inheritedDescriptors.push_back(keeper_->takeKeeperEnd());
        line = ProcessKeeper::commandLine(program, spec_.arguments, keeperEndNumber);
        if (spec_.keeper)
            line.front() = spec_.keeper->string();
        if (!spec_.onlyExecutables.empty())
            spec_.onlyExecutables.push_back(line.front());
    }
    std::vector<char*> argv;
    for (const std::string& argument : line) {
        checkLength(argument.size());
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    std::vector<std::string> entries = environmentEntries(spec_);
    // The traced tree's programs report their writes themselves where they can.
    std::unique_ptr<WriteReportPipe> reports;
    if (spec_.traceWrites && writeTracing::filter())
        if (const std::optional<std::uint64_t> cookie = writeTracing::reportCookie())
            reports = WriteReportPipe::open(ZoetraResources::writeReporter(), *cookie);
    if (reports)
        entries = reports->environment(std::move(entries));
    std::vector<char*> envp;
    for (std::string& entry : entries) {
        checkLength(entry.size());
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    PipeEnds output, error;
    std::optional<PipeEnds> input;
    if (spec_.standardInput)
        input.emplace();

    // The copies the child takes its fds 3, 4, … from; closed here after the spawn.
    std::vector<Descriptor> handed = copiesToHandOver(spec_.inheritedDescriptors);
    const ExecutionRule executionRule = spec_.onlyExecutables.empty()
        ? ExecutionRule() : ExecutionRule::allowing(spec_.onlyExecutables);
    SpawnPlan plan{
        .program = line.front().c_str(),
        .arguments = argv.data(),
        .environment = envp.data(),
        .workingDirectory = spec_.workingDirectory ? spec_.workingDirectory->c_str() : nullptr,
        .standardInput = input ? input->read : -1,
        .standardOutput = output.write,
        .standardError = error.write,
        .newSession = spec_.newSession,
        .addressSpaceLimit = spec_.addressSpaceLimit ? static_cast<rlim_t>(*spec_.addressSpaceLimit) : RLIM_INFINITY,
        .filter = spec_.traceWrites ? writeTracing::filter() : nullptr,
        .executionRule = executionRule.descriptor(),
        .apart = reports ? reports->writeEnd() : -1,
    };
    // One listener per process tree: a traced child keeps the kernel's rule alone.
    std::optional<ExecutionGuard> executionGuard;
    if (!spec_.onlyExecutables.empty() && !spec_.traceWrites) {
        executionGuard.emplace(plan.program, plan.arguments, plan.environment);
        plan.filter = executionGuard->filter();
    }
    for (const Descriptor& copy : handed)
        plan.inherited.push_back(copy.fd);
    const SpawnOutcome spawned = spawnProcess(plan);
    if (reports)
        reports->closeWriteEnd(); // the tree holds its own
    if (spawned.error != 0)
        throw ProcessLaunchError::fromSystem(plan.program, spawned.error);
    const pid_t pid = spawned.pid;
    Descriptor listener(spawned.filterListener);

    const int pidFd = openProcessDescriptor(pid);
    if (pidFd < 0) {
        const int openError = errno;
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw ProcessLaunchError::fromSystem(spec_.executable, openError);
    }
    pid_ = pid;
    pidFd_ = pidFd;
    if (listener.fd >= 0 && executionGuard) {
        ExecutionGuard::follow(std::exchange(listener.fd, -1), spec_.onlyExecutables);
    } else if (listener.fd >= 0) {
        writes_ = std::make_shared<WriteTrace>(spec_.workingDirectory.value_or(std::filesystem::current_path()));
        writes_->readReportsFrom(std::move(reports));
        writeTracing::follow(std::exchange(listener.fd, -1), writes_);
    }
    if (keeper_) {
        // The keeper alone holds its end now, so that its end, told or not, is seen.
        handed.clear();
        closeInheritedDescriptors();
        awaitKeeper();
    }

    exitNotifier_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
    connect(exitNotifier_, &QSocketNotifier::activated, this, &ChildProcess::onExited);
    if (keeper_) {
        keeperNotifier_ = new QSocketNotifier(keeper_->descriptor(), QSocketNotifier::Read, this);
        connect(keeperNotifier_, &QSocketNotifier::activated, this, &ChildProcess::onExited);
    }

    auto watch = [this](std::unique_ptr<Pipe>& pipe, PipeEnds& ends, bool isOutput) {
        pipe = std::make_unique<Pipe>();
        pipe->fd = ends.releaseRead();
        pipe->isOutput = isOutput;
        setNonBlocking(pipe->fd);
        pipe->notifier = new QSocketNotifier(pipe->fd, QSocketNotifier::Read, this);
        Pipe* raw = pipe.get();
        connect(pipe->notifier, &QSocketNotifier::activated, this, [this, raw] { onPipeReadable(*raw); });
    };
    watch(output_, output, true);
    watch(error_, error, false);

    killTimer_ = new QTimer(this);
    killTimer_->setSingleShot(true);
    connect(killTimer_, &QTimer::timeout, this, [this] {
        signalGroup(SIGKILL);
        if (exit_ && !keeper_) { // finished already; the group was only kept for this signal
            reapNow(pidFd_);
            closeDescriptor(pidFd_);
        }
    });
    drainTimer_ = new QTimer(this);
    drainTimer_->setSingleShot(true);
    connect(drainTimer_, &QTimer::timeout, this, &ChildProcess::onDrainLimit);

    if (input) {
        inputFd_ = input->releaseWrite();
        if (spec_.standardInput->empty()) {
            closeInput();
        } else {
            setNonBlocking(inputFd_);
            inputNotifier_ = new QSocketNotifier(inputFd_, QSocketNotifier::Write, this);
            connect(inputNotifier_, &QSocketNotifier::activated, this, &ChildProcess::writeInput);
        }
    }
}

void ChildProcess::writeInput()
{
    const std::string& bytes = *spec_.standardInput;
    while (inputFd_ >= 0 && inputWritten_ < bytes.size()) {
        const ssize_t written = ::write(inputFd_, bytes.data() + inputWritten_, bytes.size() - inputWritten_);
        if (written > 0) {
            inputWritten_ += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the notifier calls again when the pipe has room
        } else {
            break; // EPIPE and the like: the child no longer reads
        }
    }
    closeInput();
}

void ChildProcess::closeInput()
{
    delete inputNotifier_;
    inputNotifier_ = nullptr;
    closeDescriptor(inputFd_);
}

QByteArray ChildProcess::readAvailable(Pipe& pipe)
{
    QByteArray chunk;
    char buffer[readChunkBytes];
    while (pipe.isOpen() && static_cast<std::size_t>(chunk.size()) < readBudgetBytes) {
        const ssize_t count = ::read(pipe.fd, buffer, sizeof buffer);
        if (count > 0)
            chunk.append(buffer, count);
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            pipe.close(); // end of the stream, or an error that ends it
    }
    return chunk;
}

bool ChildProcess::deliver(const Pipe& pipe, const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return true;
    const QPointer<ChildProcess> alive(this);
    if (pipe.isOutput)
        emit standardOutputReceived(chunk);
    else
        emit standardErrorReceived(chunk);
    return !alive.isNull();
}

void ChildProcess::onPipeReadable(Pipe& pipe)
{
    if (deliver(pipe, readAvailable(pipe)))
        finishIfDrained();
}

void ChildProcess::awaitKeeper()
{
    const int error = keeper_->awaitStart(keeperStartLimit);
    if (error == 0)
        return;
    // A keeper that told its failure ends at once; one that went silent, or
    // closed its end without telling, is ended here (its program with it).
    sendSignal(pidFd_, SIGKILL);
    reapWhenEnded(pidFd_);
    closeDescriptor(pidFd_);
    keeper_.reset();
    writes_.reset();
    if (error == EPIPE)
        throw ProcessLaunchError::keeperEnded(spec_.executable);
    if (error == ETIMEDOUT)
        throw ProcessLaunchError::keeperSilent(spec_.executable, keeperStartLimit);
    throw ProcessLaunchError::fromSystem(spec_.executable, error);
}

std::optional<ProcessExit> ChildProcess::endSeen()
{
    if (!keeper_)
        return peekExit(pidFd_);
    // The keeper tells the program's end before it ends itself; a keeper
    // that ended without telling it (killed) stands for the program.
    if (const std::optional<int> status = keeper_->toldExit())
        return WIFSIGNALED(*status) ? ProcessExit{WTERMSIG(*status), true} : ProcessExit{WEXITSTATUS(*status), false};
    return peekExit(pidFd_);
}

void ChildProcess::onExited()
{
    exitedWith_ = endSeen();
    if (!exitedWith_)
        return; // woken without an exit; the notifier stays armed
    exitNotifier_->setEnabled(false);
    if (keeperNotifier_)
        keeperNotifier_->setEnabled(false);
    closeInput();
    drainTimer_->start(drainLimit_);
    finishIfDrained();
}

void ChildProcess::onDrainLimit()
{
    // A descendant still holds a pipe open: take what is buffered and stop waiting.
    for (Pipe* pipe : {output_.get(), error_.get()}) {
        const QByteArray chunk = readAvailable(*pipe);
        pipe->close();
        if (!deliver(*pipe, chunk))
            return;
    }
    finishIfDrained();
}

void ChildProcess::finishIfDrained()
{
    if (exitedWith_ && !exit_ && !output_->isOpen() && !error_->isOpen())
        finish();
}

void ChildProcess::finish()
{
    drainTimer_->stop();
    exit_ = exitedWith_;
    // A pending SIGKILL still needs the group id, which stays ours while the
    // child is unreaped: reap only after it has been sent. A keeper is reaped
    // once it has ended, on destruction.
    if (!killTimer_->isActive() && !keeper_) {
        reapNow(pidFd_);
        closeDescriptor(pidFd_);
    }
    emit finished(*exit_);
}

void ChildProcess::signalGroup(int signal)
{
    if (keeper_) {
        keeper_->signal(signal);
        return;
    }
    if (pidFd_ < 0)
        return;
    // The group id is the child's pid, which cannot be reused while the child is unreaped.
    if (::getpgid(pid_) == pid_)
        ::kill(-pid_, signal);
    else
        sendSignal(pidFd_, signal);
}

void ChildProcess::closeInheritedDescriptors()
{
    for (int& fd : spec_.inheritedDescriptors)
        closeDescriptor(fd);
    spec_.inheritedDescriptors.clear();
}

void ChildProcess::interrupt()
{
    if (!isRunning())
        return;
    if (keeper_)
        keeper_->stop(defaultTerminationGrace);
    else
        signalGroup(SIGINT);
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    if (!isRunning())
        return;
    signalGroup(SIGTERM);
    if (!killTimer_->isActive())
        killTimer_->start(grace);
}

QCoro::Task<ProcessExit> ChildProcess::waitForFinished()
{
    if (!exit_)
        co_await qCoro(this, &ChildProcess::finished);
    co_return *exit_;
}

} // namespace zoetra
