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
// Over the control socket (one message each way per event, two 32-bit
// integers: what, and its value):
//  - to the application: `started` with 0 once the program runs, or with the
//    errno value of its failed exec (the keeper then ends); `exited` with the
//    program's wait status once it has ended;
//  - from the application: a signal number, sent to the program's group.
// The keeper ends by itself once the program and every process it left
// behind have ended.
//
// It links nothing but libc, and is never built with the sanitizers.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <initializer_list>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

enum What : std::int32_t { started = 1, exited = 2 };

struct Message {
    std::int32_t what = 0;
    std::int32_t value = 0;
};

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

/// Sends SIGKILL to every child of the keeper. Their own children become the
/// keeper's as they end, and are found on the next call.
void killChildren()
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
            ::kill(static_cast<pid_t>(std::strtol(name, nullptr, 10)), SIGKILL);
    }
    ::closedir(processes);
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
        // Should the keeper itself be killed, the program goes with it.
        if (::setpgid(0, 0) == 0 && ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == keeper)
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

/// Reaps every ended child; tells the program's end. False once no child is left.
bool reapChildren(pid_t program, int control)
{
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended == 0)
            return true;
        if (ended < 0 && errno == EINTR)
            continue;
        if (ended < 0)
            return false;
        if (ended == program)
            tell(control, exited, status);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int control = static_cast<int>(std::strtol(argv[1], nullptr, 10));
    // The application's end of the control socket, not a signal, tells the
    // keeper that the application has gone: it must outlive the application
    // long enough to end the tree.
    if (::fcntl(control, F_SETFD, FD_CLOEXEC) != 0 || ::prctl(PR_SET_PDEATHSIG, 0) != 0 ||
        ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return 127;
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&handled, signal);
    ::sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signals = ::signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    int error = signals < 0 ? errno : 0;
    const pid_t program = error == 0 ? startProgram(argv + 2, error) : -1;
    tell(control, started, error);
    if (error != 0)
        return 127;
    // The program has the standard streams; holding them would keep its output open.
    for (int stream = 0; stream <= 2; ++stream)
        ::close(stream);

    pollfd waits[2] = {{control, POLLIN, 0}, {signals, POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            endTree(program);
        }
        if (waits[0].revents != 0) {
            Message message;
            const ssize_t count = ::recv(control, &message, sizeof message, MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                endTree(program); // the application has let go, or has gone
            if (count == sizeof message && message.value > 0 && message.value < NSIG)
                ::kill(-program, message.value);
        }
        if (waits[1].revents != 0) {
            signalfd_siginfo received;
            while (::read(signals, &received, sizeof received) == sizeof received)
                if (received.ssi_signo != SIGCHLD)
                    endTree(program);
            if (!reapChildren(program, control))
                return 0;
        }
    }
}
