#include "kit/support/ProcessSpawn.hpp"

#include <linux/filter.h>
#include <linux/seccomp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoetra {
namespace {

constexpr int firstHandedDescriptor = 3;
/// Above the numbers a program picks itself (a shell's 10 and up, its 255).
constexpr int highestApartNumber = 1023;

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

/// A message of one byte with room for one descriptor, as a socket hands a
/// descriptor from one process to another. Built on the stack: the vforked
/// child may make one.
struct DescriptorMessage {
    DescriptorMessage()
    {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;

    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
};

/// Installs `filter` in the child and sends its listener over `channel`. A
/// child that cannot install it runs without (and without a listener to send).
void installFilter(const sock_fprog* filter, int channel)
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return;
    const auto listener = static_cast<int>(
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, filter));
    if (listener < 0)
        return;
    DescriptorMessage sent;
    cmsghdr* rights = CMSG_FIRSTHDR(&sent.message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &listener, sizeof listener);
    ::sendmsg(channel, &sent.message, MSG_NOSIGNAL);
    ::close(listener);
}

/// The descriptor a child sent over `channel`, when it sent one.
int receivedDescriptor(int channel)
{
    DescriptorMessage received;
    if (::recvmsg(channel, &received.message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC) <= 0)
        return -1;
    const cmsghdr* rights = CMSG_FIRSTHDR(&received.message);
    if (!rights || rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS)
        return -1;
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(rights), sizeof descriptor);
    return descriptor;
}

/// Closes the descriptors from `first` on but `report` and `apart` (-1: none).
void closeAllBut(unsigned first, int report, int apart)
{
    const auto low = static_cast<unsigned>(apart < 0 ? report : std::min(report, apart));
    const auto high = static_cast<unsigned>(std::max(report, apart));
    if (low > first)
        ::close_range(first, low - 1, 0);
    if (high > low + 1)
        ::close_range(low + 1, high - 1, 0);
    ::close_range(high + 1, ~0U, 0);
}

/// The apart descriptor to place, and where.
struct Apart {
    int copy = -1;
    int number = -1;
};

/// A copy of `descriptor` above `firstFree`, closed on exec, and where it goes.
Apart apartCopy(int descriptor, int firstFree)
{
    const int number = descriptor >= 0 ? apartDescriptorNumber() : -1;
    return {number > firstFree ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, firstFree) : -1, number};
}

/// Runs in the vforked child, with every signal blocked: only system calls,
/// writing no memory it shares with the parent but the stack below the
/// parent's and errno (which the parent reads only when vfork failed).
[[noreturn]] void runChild(const SpawnPlan& plan, pid_t parent, int report, int filterChannel, Apart apart)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failChild(report);
    // The parent may have died before the line above took effect.
    if (::getppid() != parent)
        ::_exit(127);
    if (plan.newSession ? ::setsid() < 0 : ::setpgid(0, 0) != 0)
        failChild(report);
    // Before the descriptors move: the channel keeps its number until then.
    // From here on the child opens nothing for writing before its exec, which
    // would wait for a listener the parent has not received yet.
    if (plan.filter)
        installFilter(plan.filter, filterChannel);
    if (plan.executionRule >= 0
        && (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
            || ::syscall(SYS_landlock_restrict_self, plan.executionRule, 0) != 0))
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
    // The apart one comes last: its copy lies above the numbers placed so far.
    if (apart.copy >= 0)
        placeDescriptor(apart.copy, apart.number, report);
    // Also those this process got without close-on-exec from whoever started
    // it. The report pipe (above them all, closed on exec) stays until the exec.
    closeAllBut(static_cast<unsigned>(firstHandedDescriptor + handed), report, apart.copy >= 0 ? apart.number : -1);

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

int apartDescriptorNumber()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    const rlim_t highest = std::min<rlim_t>(limit.rlim_cur, highestApartNumber + 1) - 1;
    return highest > 64 ? static_cast<int>(highest) : -1;
}

SpawnOutcome spawnProcess(const SpawnPlan& plan)
{
    // The filter's listener comes back over a socket: a descriptor the child
    // made is not in our table.
    int filterChannel[2] = {-1, -1};
    if (plan.filter && ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, filterChannel) != 0)
        return {0, errno};
    const auto closeChannel = [&] {
        for (int& end : filterChannel)
            if (end >= 0)
                ::close(std::exchange(end, -1));
    };
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        closeChannel();
        return {0, error};
    }
    // The child's end must stay clear of the numbers its descriptors are
    // placed at, and so must the copy of the apart one, placed after them.
    const int firstFree = firstHandedDescriptor + static_cast<int>(plan.inherited.size());
    const Apart apart = apartCopy(plan.apart, firstFree);
    const auto closeApart = [&] {
        if (apart.copy >= 0)
            ::close(apart.copy);
    };
    for (int high = -1; high < 0 || report[1] == apart.number;) {
        high = ::fcntl(report[1], F_DUPFD_CLOEXEC, firstFree);
        if (high < 0) {
            const int error = errno;
            ::close(report[0]);
            ::close(report[1]);
            closeApart();
            closeChannel();
            return {0, error};
        }
        ::close(report[1]);
        report[1] = high;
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
        runChild(plan, parent, report[1], filterChannel[1], apart);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    closeApart();
    if (pid < 0) {
        ::close(report[0]);
        closeChannel();
        return {0, forkError};
    }
    const int error = launchError(report[0]);
    ::close(report[0]);
    // The child sent its listener before its exec, which has happened (or failed) by now.
    const int listener = plan.filter ? receivedDescriptor(filterChannel[0]) : -1;
    closeChannel();
    if (error != 0) {
        if (listener >= 0)
            ::close(listener);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {0, error};
    }
    return {pid, 0, listener};
}

} // namespace zoetra
