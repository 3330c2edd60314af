#include "kit/support/TerminationSignals.hpp"

#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// A program whose main thread never returns to its event loop still ends
// once the grace after SIGTERM has passed.
TEST(TerminationSignals, aProgramWhoseMainThreadIsBusyEndsAfterTheGrace)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        quitOnTerminationSignals(1s);
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        volatile unsigned long spin = 0;
        while (true)
            spin = spin + 1;
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGTERM);
    int status = 0;
    const bool ended = test::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60s);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the busy program ignored SIGTERM";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

} // namespace
} // namespace zoetra
