#include "app/model/ProjectArtDirection.hpp"

#include "app/model/EditHistory.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using SignalNames = std::set<std::string>;

ArtDirection moodArt(std::string mood)
{
    ArtDirection art;
    art.mood = std::move(mood);
    art.palette = {{"Ink", "#111111", "text"}};
    return art;
}

ProjectArtDirection::Edit moodEdit(std::string mood)
{
    return [mood](ArtDirection& art) { art.mood = mood; };
}

/// The art direction of one window over two project folders, with an edit
/// history whose project histories are fakes.
struct ArtDirectionRig : test::HistoryOverFakes {
    ArtDirectionRig()
    {
        test::writeFile(first.path() / "art-direction.json", moodArt("Calm").encoded());
        open(first.path());
    }

    void open(const std::filesystem::path& folder)
    {
        art.leave();
        history.leave();
        root = folder;
        history.open(folder);
        art.open();
    }
    static std::string fileIn(const std::filesystem::path& root)
    {
        return test::readFile(root / "art-direction.json");
    }
    /// The messages of the versions recorded in the history made last.
    std::vector<std::string> versions() const
    {
        std::vector<std::string> messages;
        for (const auto& checkpoint : made.back()->checkpoints)
            messages.push_back(checkpoint.message);
        return messages;
    }

    test::TemporaryFolder first;
    test::TemporaryFolder second;
    std::optional<std::filesystem::path> root;
    ProjectArtDirection art{timers, history, [this] { return root; }};
};

TEST(ProjectArtDirection, aBurstOfEditsShowsAtOnceAndIsWrittenOnce400msAfterItsLast)
{
    ArtDirectionRig rig;
    ASSERT_EQ(rig.art.current(), moodArt("Calm"));
    const std::string before = ArtDirectionRig::fileIn(rig.first.path());
    test::SignalLog log(rig.art);
    for (const char* mood : {"Bold", "Bolder", "Boldest"}) {
        rig.art.update(moodEdit(mood));
        EXPECT_EQ(rig.art.current()->mood, mood) << "shown at once";
        rig.timers->advance(300ms);
    }
    EXPECT_EQ(ArtDirectionRig::fileIn(rig.first.path()), before);
    EXPECT_FALSE(rig.art.saved().isDone());
    rig.timers->advance(99ms);
    EXPECT_EQ(ArtDirectionRig::fileIn(rig.first.path()), before);
    rig.timers->advance(1ms);
    EXPECT_EQ(ArtDirection::load(rig.first.path()), moodArt("Boldest"));
    EXPECT_TRUE(rig.art.saved().isDone());
    EXPECT_TRUE(rig.art.edited());
    EXPECT_EQ(log.fired(), (SignalNames{"currentChanged", "editedChanged"}));

    EXPECT_TRUE(rig.versions().empty());
    rig.timers->advance(EditHistory::quietTime);
    EXPECT_EQ(rig.versions(), std::vector<std::string>{std::string(ProjectArtDirection::label)});
}

TEST(ProjectArtDirection, anEditIsWrittenIntoTheProjectItWasMadeInWhenAnotherOpensMeanwhile)
{
    ArtDirectionRig rig;
    rig.art.update(moodEdit("Bold"));
    rig.open(rig.second.path());
    EXPECT_EQ(ArtDirection::load(rig.first.path())->mood, "Bold") << "written as the project is left";
    rig.timers->advance(0ms);
    EXPECT_TRUE(rig.art.saved().isDone()) << "the cancelled wait has ended";
    EXPECT_EQ(rig.made.front()->checkpoints.size(), 1u) << "a version of the project left";
    EXPECT_EQ(rig.art.current(), std::nullopt) << "the next project has no file";

    rig.timers->advance(2s);
    EXPECT_FALSE(std::filesystem::exists(rig.second.path() / "art-direction.json"));
    EXPECT_TRUE(rig.versions().empty());

    // In a project without the file, the first edit writes even when it changes nothing.
    rig.art.update([](ArtDirection&) {});
    rig.timers->advance(ProjectArtDirection::quietTime);
    EXPECT_EQ(ArtDirection::load(rig.second.path()), ArtDirection{});
}

TEST(ProjectArtDirection, anEditThatChangesNothingDoesNothing)
{
    ArtDirectionRig rig;
    test::SignalLog log(rig.art);
    rig.art.update(moodEdit("Calm"));
    rig.timers->advance(2s);
    EXPECT_EQ(log.fired(), SignalNames{});
    EXPECT_TRUE(rig.versions().empty());
}

TEST(ProjectArtDirection, theProgramsOwnWriteIsNotReadBackButAnotherEditIs)
{
    ArtDirectionRig rig;
    rig.art.update(moodEdit("Bold"));
    rig.timers->advance(ProjectArtDirection::quietTime);
    rig.art.update(moodEdit("Bolder")); // shown, not yet written: the file still holds "Bold"
    test::SignalLog log(rig.art);
    rig.art.load(); // the file loop's echo of the first write
    EXPECT_EQ(rig.art.current()->mood, "Bolder");
    EXPECT_EQ(log.fired(), SignalNames{});

    rig.timers->advance(ProjectArtDirection::quietTime);
    test::writeFile(rig.first.path() / "art-direction.json", moodArt("The agent's").encoded());
    rig.art.load();
    EXPECT_EQ(rig.art.current()->mood, "The agent's");
}

TEST(ProjectArtDirection, anUnreadableFileKeepsTheLastGoodOneAndIsKeptBesideTheNextWrite)
{
    ArtDirectionRig rig;
    test::writeFile(rig.first.path() / "art-direction.json", "{ not json");
    test::SignalLog log(rig.art);
    rig.art.load();
    EXPECT_EQ(rig.art.current(), moodArt("Calm"));
    EXPECT_EQ(rig.art.error(), std::string(ProjectArtDirection::unreadable));
    EXPECT_EQ(log.fired(), SignalNames{"errorChanged"});

    rig.art.update(moodEdit("Bold"));
    EXPECT_EQ(rig.art.error(), std::nullopt) << "the edit replaces what could not be read";
    rig.timers->advance(ProjectArtDirection::quietTime);
    EXPECT_EQ(ArtDirection::load(rig.first.path())->mood, "Bold");
    EXPECT_EQ(test::readFile(rig.first.path() / "art-direction.unreadable.json"), "{ not json");
}

// Kept aside as "unreadable", the text of a linked outside file would land in the project.
TEST(ProjectArtDirection, aLinkToAnOutsideFileIsNeitherCopiedIntoTheProjectNorWrittenThrough)
{
    ArtDirectionRig rig;
    test::TemporaryFolder elsewhere;
    test::writeFile(elsewhere.path() / "id_rsa", "PRIVATE KEY");
    std::filesystem::remove(rig.first.path() / "art-direction.json");
    std::filesystem::create_symlink(elsewhere.path() / "id_rsa", rig.first.path() / "art-direction.json");
    rig.art.load();
    rig.art.update(moodEdit("Bold"));
    rig.timers->advance(ProjectArtDirection::quietTime);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rig.first.path())) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            EXPECT_EQ(test::readFile(entry.path()).find("PRIVATE KEY"), std::string::npos) << entry.path();
        }
    }
    EXPECT_EQ(test::readFile(elsewhere.path() / "id_rsa"), "PRIVATE KEY");
}

TEST(ProjectArtDirection, aWriteThatFailsBecomesTheHistorysError)
{
    ArtDirectionRig rig;
    std::filesystem::remove_all(rig.second.path());
    test::writeFile(rig.second.path(), "a file where the folder was");
    rig.open(rig.second.path()); // not a folder: no file loads
    EXPECT_EQ(rig.history.error(), std::nullopt);

    rig.art.update(moodEdit("Bolder"));
    rig.timers->advance(ProjectArtDirection::quietTime);
    EXPECT_TRUE(rig.history.error().has_value());
    EXPECT_EQ(rig.art.current()->mood, "Bolder") << "the edit stays on screen";
}

TEST(ProjectArtDirection, theImportCardFollowsItsPhasesUntilItIsClosed)
{
    ArtDirectionRig rig;
    rig.art.showImportPhase(WebsiteImport::Done{});
    rig.art.showImportFindings("3 colours", std::nullopt);
    EXPECT_EQ(rig.art.websiteImport(), std::nullopt) << "no card, nothing to follow";

    rig.art.showImport(WebsiteImport{"acme.com", WebsiteImport::Reading{}, {}, {}});
    rig.art.showImportFindings("3 colours", "no logo");
    rig.art.showImportPhase(WebsiteImport::Writing{});
    EXPECT_EQ(rig.art.websiteImport(), (WebsiteImport{"acme.com", WebsiteImport::Writing{}, "3 colours", "no logo"}));

    test::SignalLog log(rig.art);
    rig.art.dismissImport();
    rig.art.showImportPhase(WebsiteImport::Done{});
    EXPECT_EQ(rig.art.websiteImport(), std::nullopt) << "a running import shows no phase once closed";
    EXPECT_EQ(log.fired(), SignalNames{"websiteImportChanged"});
}

} // namespace
} // namespace zoetra
