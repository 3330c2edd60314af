#include "kit/support/TerminationSignals.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zoetra {
namespace {

int terminationPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;
/// The grace after the first signal; none (0) while the reaction is not a quit.
volatile unsigned graceSeconds = 0;

/// The reaction of the main thread; only read and written there.
std::function<void()>& reaction()
{
    static std::function<void()> react;
    return react;
}

void wakeOnTermination(int)
{
    const int savedErrno = errno;
    if (!signalled && graceSeconds > 0)
        ::alarm(graceSeconds);
    signalled = 1;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

/// The grace after a termination signal has passed: the program ends now.
void endAfterGrace(int) { ::_exit(128 + SIGTERM); }

void catchTerminationSignals()
{
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (reaction())
            reaction()();
    });
    struct sigaction action {};
    action.sa_handler = wakeOnTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    struct sigaction alarmAction {};
    alarmAction.sa_handler = endAfterGrace;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, nullptr);
}

} // namespace

void onTerminationSignals(std::function<void()> react)
{
    if (terminationPipe[0] < 0)
        catchTerminationSignals();
    reaction() = std::move(react);
}

void quitOnTerminationSignals(std::chrono::seconds grace)
{
    graceSeconds = static_cast<unsigned>(std::max<std::chrono::seconds::rep>(1, grace.count()));
    onTerminationSignals([] { QCoreApplication::quit(); });
}

bool terminationSignalled() { return signalled != 0; }

} // namespace zoetra
