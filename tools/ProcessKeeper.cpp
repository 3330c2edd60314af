// Runs a program for this application and ends, with it, every process the
// program starts, in whatever process group or session it puts itself, once
// the application lets go of it: when the application closes its end of the
// control socket, and when the application ends however it ends (the kernel
// then closes that end). Staged as bin/process-keeper in the resource bundle;
// `ProcessKeeper` is the application's side.
//
//     process-keeper <control descriptor> <program> [arguments...]
//
// The keeper is a child subreaper: a process of the tree whose parent ends
// becomes the keeper's child, so the keeper can find and end the whole tree.
// The program leads a process group of its own, apart from the keeper's, so
// that what the application sends that group (an interrupt, a termination,
// the final SIGKILL) never reaches the keeper.
//
// Where the system lets an unprivileged process make a user namespace, the
// keeping moves into a user, process id and mount namespace of the tree's own
// (with its own /proc), whose first process is the keeper proper: no process
// of the tree can kill, stop or trace it, and its end, however it comes, ends
// every process of the namespace. Elsewhere a program of the tree that kills
// its keeper (same user) leaves what it started to the system.
//
// Over the control socket it speaks `keeperMessage` (kit/core/io/KeeperMessage.hpp):
//  - to the application: `started` once the program runs (or failed to);
//    `exited` with the program's wait status once it has ended. The program
//    stays unreaped until the application sends `release`, so that no other
//    process or group can take its id while the application may still signal it;
//  - from the application: `signal`, sent to the program's group; `stop`,
//    which interrupts the program's group and ends every process of the tree
//    once the program has ended, or when the grace it carries has passed;
//    `release`.
// The keeper ends by itself once the program has been released and every
// process it left behind has ended.
//
// It links nothing but libc, and is never built with the sanitizers.
#include "kit/core/io/KeeperMessage.hpp"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <initializer_list>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using zoetra::keeperMessage::Message;
using zoetra::keeperMessage::What;

void tell(int control, What what, int value)
{
    const Message message{what, value};
    while (::send(control, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

/// The parent of process `pid`, from /proc; 0 when it cannot be read.
pid_t parentOf(const char* pid)
{
    char path[64];
    std::strcpy(path, "/proc/");
    std::strncat(path, pid, 32);
    std::strcat(path, "/stat");
    const int stat = ::open(path, O_RDONLY | O_CLOEXEC);
    if (stat < 0)
        return 0;
    char text[1024];
    const ssize_t length = ::read(stat, text, sizeof text - 1);
    ::close(stat);
    if (length <= 0)
        return 0;
    text[length] = '\0';
    // "pid (name) state ppid …": the name may hold anything, so read after its last ')'.
    const char* after = std::strrchr(text, ')');
    if (after == nullptr || after[1] == '\0' || after[2] == '\0')
        return 0;
    return static_cast<pid_t>(std::strtol(after + 3, nullptr, 10));
}

/// Calls `visit` with every child of the keeper.
template<typename Visit>
void forEachChild(Visit visit)
{
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(processes)) {
        const char* name = entry->d_name;
        if (name[0] < '1' || name[0] > '9')
            continue;
        if (parentOf(name) == self)
            visit(static_cast<pid_t>(std::strtol(name, nullptr, 10)));
    }
    ::closedir(processes);
}

/// Sends SIGKILL to every child of the keeper. Their own children become the
/// keeper's as they end, and are found on the next call.
void killChildren()
{
    forEachChild([](pid_t child) { ::kill(child, SIGKILL); });
}

/// Ends the program's group and every process left of the tree, and waits for them all.
[[noreturn]] void endTree(pid_t program)
{
    ::kill(-program, SIGKILL);
    for (;;) {
        killChildren();
        if (::waitpid(-1, nullptr, 0) < 0 && errno == ECHILD)
            break;
    }
    ::_exit(0);
}

/// How the first process of a namespace ends when it could not make the
/// namespace ready: the keeper outside then keeps the tree itself.
constexpr int noNamespace = 126;

bool writeFile(const char* path, const char* text)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const auto length = static_cast<ssize_t>(std::strlen(text));
    const bool written = ::write(file, text, static_cast<std::size_t>(length)) == length;
    return ::close(file) == 0 && written;
}

/// Ends this process as `status` tells its child ended.
[[noreturn]] void endAs(int status)
{
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::kill(::getpid(), WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

void closeStandardStreams()
{
    for (int stream = 0; stream <= 2; ++stream)
        ::close(stream);
}

/// Moves the keeping into a user, process id and mount namespace of the
/// tree's own, where possible: there the keeper is the first process, which
/// no process of the tree can kill, stop or trace, and whose end ends every
/// process of the namespace, however the keeper ends. Returns true in that
/// first process, once the namespace's /proc shows the namespace; false in
/// the calling keeper when no namespace could be made (unprivileged user
/// namespaces refused, a /proc that cannot be mounted), which then keeps the
/// tree itself. Otherwise the calling keeper lets go of the standard streams
/// and the control socket, and ends with the namespace.
bool enterNamespace(int control)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return false;
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    const pid_t maker = ::fork();
    if (maker == 0) {
        ::close(ready[0]);
        char map[64];
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0
            || !writeFile("/proc/self/setgroups", "deny"))
            ::_exit(noNamespace);
        std::snprintf(map, sizeof map, "%u %u 1", static_cast<unsigned>(user), static_cast<unsigned>(user));
        if (!writeFile("/proc/self/uid_map", map))
            ::_exit(noNamespace);
        std::snprintf(map, sizeof map, "%u %u 1", static_cast<unsigned>(group), static_cast<unsigned>(group));
        if (!writeFile("/proc/self/gid_map", map))
            ::_exit(noNamespace);
        const pid_t first = ::fork();
        if (first == 0) {
            // The namespace's own /proc, so that its programs find themselves
            // (and the keeper its children) under the ids they know.
            const char byte = 1;
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0
                || ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0
                || ::write(ready[1], &byte, 1) != 1)
                ::_exit(noNamespace);
            ::close(ready[1]);
            return true;
        }
        ::close(ready[1]);
        ::close(control);
        closeStandardStreams();
        int status = 0;
        if (first < 0)
            ::_exit(noNamespace);
        while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
        endAs(status);
    }
    ::close(ready[1]);
    char byte = 0;
    ssize_t count = 0;
    while ((count = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    int status = 0;
    if (count == 1) {
        ::close(control);
        closeStandardStreams();
        while (::waitpid(maker, &status, 0) < 0 && errno == EINTR) {
        }
        endAs(status);
    }
    while (maker > 0 && ::waitpid(maker, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

/// Starts the program in a group of its own; its pid, or the errno value of its failed start.
pid_t startProgram(char** arguments, int& error)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        return -1;
    }
    const pid_t keeper = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Should the keeper itself be killed, the program goes with it; the
        // program may be traced again (the keeper is not).
        if (::setpgid(0, 0) == 0 && ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == keeper
            && ::prctl(PR_SET_DUMPABLE, 1) == 0)
            ::execve(arguments[0], arguments, environ);
        const int failed = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &failed, sizeof failed);
        ::_exit(127);
    }
    error = pid < 0 ? errno : 0;
    ::close(report[1]);
    if (pid > 0) {
        int failed = 0;
        ssize_t count = 0;
        while ((count = ::read(report[0], &failed, sizeof failed)) < 0 && errno == EINTR) {
        }
        if (count == sizeof failed) {
            error = failed;
            ::waitpid(pid, nullptr, 0);
        }
    }
    ::close(report[0]);
    return error == 0 ? pid : -1;
}

/// The wait status `waitpid` would give for an ended child.
int waitStatus(const siginfo_t& ended)
{
    switch (ended.si_code) {
    case CLD_EXITED:
        return (ended.si_status & 0xff) << 8;
    case CLD_DUMPED:
        return ended.si_status | 0x80;
    default:
        return ended.si_status;
    }
}

std::int64_t nowMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

/// The program and what the application has asked of it.
struct Tree {
    pid_t program = -1;
    int control = -1;
    /// The program has ended and the application has been told.
    bool programEnded = false;
    /// The application signals the program no more: it may be reaped.
    bool released = false;
    /// Stopped: the tree ends once the program has, or at `stopDeadline`.
    bool stopping = false;
    std::int64_t stopDeadline = 0;
    /// Every process of the tree is being ended; orphans that come to the
    /// keeper are ended as they come.
    bool ending = false;

    /// Ends every process of the tree but the keeper, which serves the
    /// application on until it releases the program.
    void end()
    {
        ending = true;
        if (!released)
            ::kill(-program, SIGKILL);
        killChildren();
    }

    /// Reaps every ended child but an unreleased program, whose end is told
    /// instead. False once no child is left.
    bool reap()
    {
        for (;;) {
            siginfo_t ended{};
            if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0) {
                if (errno == EINTR)
                    continue;
                return false; // ECHILD: the tree has ended
            }
            if (ended.si_pid == 0)
                return true;
            if (ended.si_pid == program && !programEnded) {
                programEnded = true;
                tell(control, What::exited, waitStatus(ended));
                if (stopping)
                    end();
            }
            if (ended.si_pid != program || released) {
                while (::waitpid(ended.si_pid, nullptr, 0) < 0 && errno == EINTR) {
                }
                continue;
            }
            // The unreaped program comes first in every look: reap the others one by one.
            forEachChild([this](pid_t child) {
                if (child != program)
                    ::waitpid(child, nullptr, WNOHANG);
            });
            return true;
        }
    }

    /// Does what the application asked.
    void obey(const Message& message)
    {
        if (message.what == What::signal && message.value > 0 && message.value < NSIG && !released) {
            ::kill(-program, message.value);
        } else if (message.what == What::stop && !released && !stopping) {
            stopping = true;
            stopDeadline = nowMilliseconds() + (message.value > 0 ? message.value : 0);
            ::kill(-program, SIGINT);
            if (programEnded)
                end();
        } else if (message.what == What::release) {
            released = true;
        }
    }

    /// How long `poll` may wait: until the stop's grace has passed, else for ever.
    int pollTimeout() const
    {
        if (!stopping || ending)
            return -1;
        const std::int64_t left = stopDeadline - nowMilliseconds();
        return left <= 0 ? 0 : static_cast<int>(left);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int control = static_cast<int>(std::strtol(argv[1], nullptr, 10));
    // The application's end of the control socket, not a signal, tells the
    // keeper that the application has gone: it must outlive the application
    // long enough to end the tree.
    if (::fcntl(control, F_SETFD, FD_CLOEXEC) != 0 || ::prctl(PR_SET_PDEATHSIG, 0) != 0)
        return 127;
    enterNamespace(control);
    // Not dumpable, so that no program of the tree can trace (and so stop)
    // it, unless it may trace any process of the system.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::prctl(PR_SET_DUMPABLE, 0) != 0)
        return 127;
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&handled, signal);
    ::sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signals = ::signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    int error = signals < 0 ? errno : 0;
    const pid_t program = error == 0 ? startProgram(argv + 2, error) : -1;
    tell(control, What::started, error);
    if (error != 0)
        return 127;
    // The program has the standard streams; holding them would keep its output open.
    closeStandardStreams();

    Tree tree{.program = program, .control = control};
    pollfd waits[2] = {{control, POLLIN, 0}, {signals, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(waits, 2, tree.pollTimeout());
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            endTree(program);
        }
        if (ready == 0 && tree.pollTimeout() == 0)
            tree.end(); // the stopped program did not end within its grace
        if (waits[0].revents != 0) {
            Message message;
            const ssize_t count = ::recv(control, &message, sizeof message, MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                endTree(program); // the application has let go, or has gone
            if (count == sizeof message)
                tree.obey(message);
        }
        if (waits[1].revents != 0) {
            signalfd_siginfo received;
            while (::read(signals, &received, sizeof received) == sizeof received)
                if (received.ssi_signo != SIGCHLD)
                    endTree(program);
        }
        // A release may have left nothing to wait for, as may a child's end.
        if (tree.ending)
            killChildren();
        if (!tree.reap())
            return 0;
    }
}
