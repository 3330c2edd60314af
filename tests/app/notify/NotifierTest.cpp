#include "app/notify/Notifier.hpp"

#include "testing/FakeNotificationCentre.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(Notifier, postsOnlyWhileTheApplicationIsNotInFront)
{
    test::FakeNotifications notifications;
    notifications.setApplicationActive(true);
    notifications.notifier()->notify("Export finished", "a.mp4");
    EXPECT_TRUE(notifications.posted().empty()) << "the user sees the result on screen";

    notifications.setApplicationActive(false);
    notifications.notifier()->notify("Export finished", "b.mp4");
    notifications.notifier()->notify("Export finished", "b.mp4");
    ASSERT_EQ(notifications.posted().size(), 2u);
    EXPECT_EQ(notifications.posted()[0].body, "b.mp4");
    EXPECT_EQ(notifications.posted()[0].identifier.size(), 36u);
    EXPECT_NE(notifications.posted()[0].identifier, notifications.posted()[1].identifier);
}

} // namespace
} // namespace zoetra
