/*
 * Checks the two failure messages that Notices keeps, one about the tool server and one about the
 * desktop, by running one scenario over a table of member functions, so both kinds must behave
 * alike. Each pass starts with both messages set, then replaces one, repeats it, dismisses it and
 * dismisses it again, while a log records the signals fired. A fresh object is checked apart and
 * must show neither message.
 */
#include "app/model/Notices.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace zoetra {
namespace {

using Names = std::set<std::string>;

/// One kind of failure the error line shows, reached through the notices' operations.
struct FailureKind {
    const char* name;
    std::function<void(Notices&, std::string)> report;
    std::function<void(Notices&)> dismiss;
    std::function<const std::optional<std::string>&(const Notices&)> shown;
    std::function<const std::optional<std::string>&(const Notices&)> other;
    const char* signal;
};

// Each row names its own getter first and the opposite kind's getter second, so one loop body can
// check that a change to one message leaves the other alone.
const FailureKind failureKinds[] = {
    {"the tool server's", &Notices::reportToolFailure, &Notices::dismissToolError, &Notices::toolError,
     &Notices::desktopError, "toolErrorChanged"},
    {"the desktop's", &Notices::reportDesktopFailure, &Notices::dismissDesktopError, &Notices::desktopError,
     &Notices::toolError, "desktopErrorChanged"},
};

TEST(Notices, aReportedFailureStaysUntilItIsDismissedAndLeavesTheOtherKindAlone)
{
    for (const FailureKind& kind : failureKinds) {
        SCOPED_TRACE(kind.name);
        Notices notices;
        notices.reportToolFailure("The tool server couldn't start");
        notices.reportDesktopFailure("No code editor was found");
        // Copied by value: the getter returns a reference, and an expectation held by reference
        // would change together with the message it guards.
        const std::optional<std::string> other = kind.other(notices);
        // Attached after the two first reports, so their signals don't count towards the steps
        // below.
        test::SignalLog log(notices);

        kind.report(notices, "A newer failure");
        EXPECT_EQ(kind.shown(notices), "A newer failure") << "the newer failure replaces the one shown";
        EXPECT_EQ(log.fired(), Names{kind.signal});

        log.clear();
        kind.report(notices, "A newer failure");
        EXPECT_EQ(log.fired(), Names{}) << "the same failure again emits nothing";

        kind.dismiss(notices);
        EXPECT_FALSE(kind.shown(notices));
        EXPECT_EQ(kind.other(notices), other);
        EXPECT_EQ(log.fired(), Names{kind.signal});

        log.clear();
        kind.dismiss(notices);
        EXPECT_EQ(log.fired(), Names{}) << "dismissing nothing emits nothing";
    }
}

TEST(Notices, newNoticesShowNoFailure)
{
    const Notices notices;
    EXPECT_FALSE(notices.toolError());
    EXPECT_FALSE(notices.desktopError());
}

} // namespace
} // namespace zoetra
