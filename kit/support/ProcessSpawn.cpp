#include "kit/support/ProcessSpawn.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoetra {
namespace {

constexpr int firstHandedDescriptor = 3;

/// Tells the parent why the child could not run its program, and ends the child.
[[noreturn]] void failChild(int report)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

void placeDescriptor(int from, int to, int report)
{
    // A descriptor already at its number only needs to stay open across the exec.
    const int placed = from == to ? ::fcntl(to, F_SETFD, 0) : ::dup2(from, to);
    if (placed < 0)
        failChild(report);
}

/// Runs in the vforked child, with every signal blocked: only system calls,
/// writing no memory it shares with the parent but the stack below the
/// parent's and errno (which the parent reads only when vfork failed).
[[noreturn]] void runChild(const SpawnPlan& plan, pid_t parent, int report)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failChild(report);
    // The parent may have died before the line above took effect.
    if (::getppid() != parent)
        ::_exit(127);
    if (plan.newSession ? ::setsid() < 0 : ::setpgid(0, 0) != 0)
        failChild(report);

    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr); // fails harmlessly for the C library's own

    if (plan.standardInput >= 0) {
        placeDescriptor(plan.standardInput, STDIN_FILENO, report);
    } else {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0)
            failChild(report);
        placeDescriptor(nothing, STDIN_FILENO, report);
    }
    placeDescriptor(plan.standardOutput, STDOUT_FILENO, report);
    placeDescriptor(plan.standardError, STDERR_FILENO, report);
    const int handed = static_cast<int>(plan.inherited.size());
    for (int i = 0; i < handed; ++i)
        placeDescriptor(plan.inherited[static_cast<std::size_t>(i)], firstHandedDescriptor + i, report);
    // Also those this process got without close-on-exec from whoever started
    // it. The report pipe (above them all, closed on exec) stays until the exec.
    const auto firstFree = static_cast<unsigned>(firstHandedDescriptor + handed);
    if (static_cast<unsigned>(report) > firstFree)
        ::close_range(firstFree, static_cast<unsigned>(report) - 1, 0);
    ::close_range(static_cast<unsigned>(report) + 1, ~0U, 0);

    if (plan.workingDirectory && ::chdir(plan.workingDirectory) != 0)
        failChild(report);
    if (plan.addressSpaceLimit != RLIM_INFINITY) {
        const rlimit limit{plan.addressSpaceLimit, plan.addressSpaceLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            failChild(report);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(plan.program, plan.arguments, plan.environment);
    failChild(report);
}

/// Waits for the child's exec: the errno value it reported, or 0 once the
/// report pipe closed with the exec.
int launchError(int report)
{
    int error = 0;
    ssize_t count = 0;
    while ((count = ::read(report, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return count == sizeof error ? error : 0;
}

} // namespace

SpawnOutcome spawnProcess(const SpawnPlan& plan)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {0, errno};
    // The child's end must stay clear of the numbers its descriptors are placed at.
    const int firstFree = firstHandedDescriptor + static_cast<int>(plan.inherited.size());
    if (const int high = ::fcntl(report[1], F_DUPFD_CLOEXEC, firstFree); high >= 0) {
        ::close(report[1]);
        report[1] = high;
    } else {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {0, error};
    }
    // Signals wait until the child has its own dispositions: a handler of ours
    // must not run in the child.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = ::getpid();
    // vfork: copying the page tables of a large process (the window's web
    // engine) took a tenth of a second per child. The child shares our memory
    // until its exec, so it only makes system calls and never returns from here.
    const pid_t pid = ::vfork();
    if (pid == 0) {
        ::close(report[0]);
        runChild(plan, parent, report[1]);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return {0, forkError};
    }
    const int error = launchError(report[0]);
    ::close(report[0]);
    if (error != 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {0, error};
    }
    return {pid, 0};
}

} // namespace zoetra
