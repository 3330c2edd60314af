/*
 * Drives a whole AppModel over a fixture project and checks what a view can learn from it: the
 * state it reads and the names of the signals that fired. The signal tests bring the model into a
 * state, start a SignalLog, act once and compare both. The log has to start after the setup, or
 * the setup's own signals would be counted. Two tests then repeat the action to show that it no
 * longer fires anything.
 */
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/WebsiteImport.hpp"
#include "app/session/AppModel.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace zoetra {
namespace {

using Names = std::set<std::string>;

/// A loaded project whose 4 s scene "intro" is selected.
struct ViewReports : ::testing::Test {
    ViewReports()
    {
        model().openProject().reload(project.root());
        // Comes after the load, so that the scene is there to be selected.
        model().setSelectedSceneID("intro");
    }
    AppModel& model() { return rig.model(); }

    // Declared before the rig, so the fixture outlasts the model that loaded it: members are
    // destroyed in reverse order.
    test::ProjectFixture project{{{"intro", 4000}, {"outro", 2000}}};
    test::ModelRig rig;
};

TEST_F(ViewReports, aSeenReplyGoesForItsScopeOnly)
{
    test::leaveUnseenReply(model().conversation(), "scene:intro", "Done here");
    test::leaveUnseenReply(model().conversation(), "project", "Done there");
    test::SignalLog log({&model(), &model().conversation()});
    model().conversation().markReplySeen("scene:intro");
    EXPECT_EQ(model().conversation().unseenReplies(), (std::map<std::string, std::string>{{"project", "Done there"}}));
    EXPECT_EQ(log.fired(), Names{"unseenRepliesChanged"});

    log.clear();
    model().conversation().markReplySeen("scene:intro");
    model().conversation().markReplySeen("scene:outro");
    EXPECT_EQ(log.fired(), Names{}) << "a scope without an unseen reply changes nothing";
}

TEST_F(ViewReports, seekingASceneStaysInsideIt)
{
    struct Case {
        double to;
        double playhead;
    };
    // The selected scene lasts 4000 ms, so targets are held within 0 to 4 s: -2 becomes 0, 9
    // becomes 4 and 1.5 passes unchanged. NaN compares false with every number and could slip
    // through a plain range check, so it has its own case and lands at 0.
    const Case cases[] = {
        {-2, 0},
        {9, 4},
        {1.5, 1.5},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        model().playback().seekScene(c.to);
        EXPECT_EQ(model().playback().playhead(), c.playhead);
    }
}

TEST_F(ViewReports, eachDismissalClearsItsOwnFailure)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> dismiss;
        // Hands back a reference to the model's own optional. The lambdas below spell out that
        // return type because a deduced one would be a copy, leaving the reference to a temporary
        // that is already gone.
        std::function<const std::optional<std::string>&(const AppModel&)> failure;
        const char* signal;
    };
    const Case cases[] = {
        {"the history error", [](AppModel& m) { m.editHistory().dismissError(); },
         [](const AppModel& m) -> const std::optional<std::string>& { return m.editHistory().error(); },
         "errorChanged"},
        {"the tool error", [](AppModel& m) { m.notices().dismissToolError(); },
         [](const AppModel& m) -> const std::optional<std::string>& { return m.notices().toolError(); },
         "toolErrorChanged"},
        {"the desktop error", [](AppModel& m) { m.notices().dismissDesktopError(); },
         [](const AppModel& m) -> const std::optional<std::string>& { return m.notices().desktopError(); },
         "desktopErrorChanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three failures are raised in every round, so a dismissal that cleared too much would
        // show in the sum below: 3 raised, 1 dismissed, 2 left.
        model().editHistory().fail("Couldn't undo");
        model().notices().reportToolFailure("The tool server couldn't start");
        model().notices().reportDesktopFailure("No code editor was found");
        test::SignalLog log({&model(), &model().notices(), &model().editHistory()});
        c.dismiss(model());
        EXPECT_FALSE(c.failure(model()));
        EXPECT_EQ(log.fired(), Names{c.signal}) << "the other failures stay";
        EXPECT_EQ(bool(model().editHistory().error()) + bool(model().notices().toolError()) +
                      bool(model().notices().desktopError()),
                  2);

        log.clear();
        c.dismiss(model());
        EXPECT_EQ(log.fired(), Names{});
    }
}

TEST_F(ViewReports, dismissingTheWebsiteImportCardClearsItsProgress)
{
    model().artDirection().showImport(WebsiteImport{"acme.com", WebsiteImport::Reading{}, {}, {}});
    test::SignalLog log{&model(), &model().artDirection()};
    model().artDirection().dismissImport();
    EXPECT_FALSE(model().artDirection().websiteImport());
    EXPECT_EQ(log.fired(), Names{"websiteImportChanged"});
}

} // namespace
} // namespace zoetra
