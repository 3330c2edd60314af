/*
 * Follows edits of a project's art direction from memory to art-direction.json and on to the
 * version history. An edit shows in the model at once, is written after a short wait and is
 * recorded as a version after a further one; the rig's virtual clock steps through both waits.
 * Other tests break into that path with a failing write, a watcher report, a switch to another
 * project or an unreadable file. They check the bytes on disk, the model's current value and the
 * fake history's checkpoints.
 */
#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/model/EditHistory.hpp"
#include "kit/core/documents/ArtDirectionEdits.hpp"
#include "tests/testing/ArtDirectionMoods.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A model with a one-scene project open whose art direction has the mood "Calm".
struct ArtDirectionWrites : ::testing::Test {
    // The file must be written before the project is opened, so that the model loads "Calm" from
    // it. The second that follows lets timers started by the opening run out, and clearing the
    // checkpoints leaves the list to the edits of the test.
    ArtDirectionWrites()
    {
        project.write("art-direction.json", test::withMood("Calm").encoded());
        model().open(project.root(), true);
        rig.advance(1s);
        history().checkpoints.clear();
    }
    AppModel& model() { return rig.model(); }
    // The last history belongs to the project opened most recently. After a second open() this
    // refers to another object, so a test that needs the earlier one has to keep its pointer
    // first.
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    std::string file() const { return test::readFile(project.root() / "art-direction.json"); }
    // Joins message and scope into one string, such as "Edited the art direction @ project"; a
    // checkpoint without a scope shows "-".
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> messages;
        for (const auto& checkpoint : rig.histories.back()->checkpoints)
            messages.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return messages;
    }

    test::ProjectFixture project{{{"a", 2000, "[]", ""}}};
    test::ModelRig rig;
};

TEST_F(ArtDirectionWrites, aBurstOfEditsIsOneWriteOfTheLastAndOneVersionAfterIt)
{
    for (int edit = 1; edit <= 5; ++edit) {
        model().artDirection().update(test::setMood("Mood " + std::to_string(edit)));
        EXPECT_EQ(model().artDirection().current()->mood, "Mood " + std::to_string(edit));
        // No time passes after the fifth edit, so the waits below are counted from that edit.
        if (edit < 5)
            rig.advance(100ms);
    }
    EXPECT_TRUE(model().artDirection().edited());
    // The first edit is by now 790ms old and the last one 390ms, yet the file is untouched: each
    // edit restarts the wait. The write falls between 390ms and 410ms after the last edit.
    rig.advance(390ms);
    EXPECT_EQ(file(), test::withMood("Calm").encoded());
    rig.advance(20ms);
    EXPECT_EQ(file(), test::withMood("Mood 5").encoded());
    // This reaches 1590ms after the last edit with no version recorded, and the next step reaches
    // 1610ms with one. The version thus follows the write by about 1200ms, not the edit.
    rig.advance(1180ms);
    EXPECT_TRUE(recorded().empty());
    rig.advance(20ms);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Edited the art direction @ project"}));
}

TEST_F(ArtDirectionWrites, anEditThatChangesNothingDoesNothing)
{
    // Three ways to end up with an equal document: the same mood again, a removal at index 5 of
    // the palette and a replacement at index 0 of the notes. The result is compared with the
    // current value, so running an edit function is not enough to mark the document as edited.
    model().artDirection().update(test::setMood("Calm"));
    model().artDirection().update([](ArtDirection& art) { ArtDirectionEdits::remove(art.palette, 5); });
    model().artDirection().update([](ArtDirection& art) { ArtDirectionEdits::replace(art.notes, 0, {"A", "B"}); });
    rig.advance(2s);
    EXPECT_FALSE(model().artDirection().edited());
    EXPECT_EQ(file(), test::withMood("Calm").encoded());
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(model().artDirection().current(), test::withMood("Calm"));
}

TEST(ArtDirectionWritesWithoutAFile, theFirstEditWritesEvenWhenItChangesNothing)
{
    test::ProjectFixture project{{{"a", 2000, "[]", ""}}};
    test::ModelRig rig;
    rig.model().open(project.root(), true);
    // Without a file there is no current value at all, which differs from a default ArtDirection.
    // That is why an edit with an empty body still counts as a change and writes the default
    // document.
    ASSERT_EQ(rig.model().artDirection().current(), std::nullopt);
    rig.model().artDirection().update([](ArtDirection&) {});
    EXPECT_TRUE(rig.model().artDirection().edited());
    rig.advance(500ms);
    EXPECT_EQ(test::readFile(project.root() / "art-direction.json"), ArtDirection{}.encoded());
}

TEST_F(ArtDirectionWrites, aWriteThatFailsIsReportedAndTheEditStays)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& root)> spoil;
    };
    std::vector<Case> cases = {
        {"the file's place is taken by a folder",
         [](const std::filesystem::path& root) {
             // A folder under the file's own name stops the write even for the superuser, so this
             // case can run under every account.
             std::filesystem::remove(root / "art-direction.json");
             std::filesystem::create_directory(root / "art-direction.json");
         }},
    };
    // The superuser writes into read-only folders all the same.
    if (::geteuid() != 0)
        cases.push_back({"the folder is read-only", [](const std::filesystem::path& root) {
                             std::filesystem::permissions(root, std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::owner_exec);
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its project for good, so it gets a folder and a model of its own.
        test::TemporaryFolder folder;
        const std::filesystem::path root = folder.path() / "project";
        test::ModelRig::writeSmallProject(root);
        test::ModelRig failing;
        failing.model().open(root, true);
        // The project is spoiled after it has been opened, so the loading succeeds and the write
        // is the step that fails.
        c.spoil(root);
        failing.model().artDirection().update(test::setMood("Bold"));
        failing.advance(500ms);
        // Write permission is given back before the checks, as the temporary folder can't be
        // emptied on destruction while the project folder is read-only.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all);
        // The failure appears in the edit history's error, while the edited value stays in the
        // model.
        EXPECT_TRUE(failing.model().editHistory().error());
        EXPECT_EQ(failing.model().artDirection().current()->mood, "Bold");
    }
}

TEST_F(ArtDirectionWrites, theProgramsOwnWriteIsNotReadBack)
{
    model().artDirection().update(test::setMood("One"));
    rig.advance(500ms);
    // "One" is on disk by now and "Two" exists just in memory. The watcher's report is about the
    // write of "One"; reading the file again at this point would put "One" back and lose the newer
    // edit. The 200ms below end before the write of "Two" is due.
    model().artDirection().update(test::setMood("Two"));
    rig.watchers.deliver({"art-direction.json"});
    rig.advance(200ms);
    EXPECT_EQ(model().artDirection().current()->mood, "Two");
    rig.advance(500ms);
    EXPECT_EQ(file(), test::withMood("Two").encoded());
}

TEST_F(ArtDirectionWrites, anEditBelongsToTheProjectItWasMadeIn)
{
    model().artDirection().update(test::setMood("Bold"));
    test::ProjectFixture other{{{"x", 2000, "[]", ""}}};
    other.write("art-direction.json", test::withMood("Other").encoded());
    const std::string otherBytes = test::readFile(other.root() / "art-direction.json");
    // Takes a share of the first project's history while it is still the last in the list; the
    // next open() adds another one behind it.
    const std::shared_ptr<test::FakeVersionHistory> first = rig.histories.back();

    // Opening another project writes the waiting edit straight away: the file is checked with no
    // time passed in between. The seconds after that show that no leftover timer writes into the
    // new project or records a version there.
    model().open(other.root(), true);
    EXPECT_EQ(file(), test::withMood("Bold").encoded());
    rig.advance(3s);
    EXPECT_EQ(test::readFile(other.root() / "art-direction.json"), otherBytes);
    EXPECT_EQ(model().artDirection().current(), test::withMood("Other"));
    ASSERT_EQ(first->checkpoints.size(), 1u);
    EXPECT_EQ(first->checkpoints[0].message, "Edited the art direction");
    EXPECT_TRUE(rig.histories.back()->checkpoints.empty());
}

TEST_F(ArtDirectionWrites, aWebsiteImportOfTheProjectLeftChangesNothingInTheOneOpenedNext)
{
    // An import has two waits in which the project can be left: the reading of the website, ended
    // by `websiteRead`, and the agent's writing, ended by `proseWritten`. Each case switches
    // projects in one of them.
    struct Case {
        const char* name;
        bool openDuringWriting; ///< else during the reading
    };
    for (const Case c : {Case{"during the reading", false}, Case{"while the agent writes", true}}) {
        SCOPED_TRACE(c.name);
        // This rig hides the fixture's, so each case starts with an import that has not run and
        // completions that are not resolved.
        test::ModelRig rig;
        // An agent has to be installed and detected before the import starts, since the second
        // case relies on the import reaching the agent's writing.
        rig.agents.installed = {"claude-code"};
        test::runTask(rig.model().agentAvailability().redetect());
        rig.model().open(project.root(), true);
        rig.advance(1s);
        test::ProjectFixture other{{{"x", 2000, "[]", ""}}};
        other.write("art-direction.json", test::withMood("Other").encoded());
        const std::string otherBytes = test::readFile(other.root() / "art-direction.json");

        rig.model().artDirectionRequests().importArtDirection("brand.example");
        if (c.openDuringWriting) {
            // Ending the reading and letting 10ms pass moves the import on to the writing before
            // the project is switched.
            rig.websiteRead.resolve({WebsiteFindings{}, std::nullopt});
            rig.advance(10ms);
        }
        rig.model().open(other.root(), true);
        // The awaited step ends only after the switch, so its result arrives while the other
        // project is open and has to be dropped.
        if (c.openDuringWriting)
            rig.proseWritten.resolve({});
        else
            rig.websiteRead.resolve({WebsiteFindings{}, std::nullopt});
        rig.advance(2s);
        EXPECT_EQ(test::readFile(other.root() / "art-direction.json"), otherBytes);
        EXPECT_EQ(rig.model().artDirection().current(), test::withMood("Other"));
        EXPECT_EQ(rig.model().artDirection().websiteImport(), std::nullopt) << "the import was the left project's";
    }
}

TEST_F(ArtDirectionWrites, theFirstWriteOverAnUnreadableFileKeepsItsBytesBesideIt)
{
    // The text is not valid JSON, so load() reports an error. The next edit may still replace the
    // file, but the old bytes are first kept under a second name.
    project.write("art-direction.json", "{\"mood\": 12, hand written");
    model().artDirection().load();
    EXPECT_TRUE(model().artDirection().error());
    model().artDirection().update(test::setMood("Bold"));
    rig.advance(500ms);
    EXPECT_EQ(test::readFile(project.root() / "art-direction.unreadable.json"), "{\"mood\": 12, hand written");
    EXPECT_EQ(file(), test::withMood("Bold").encoded());
    EXPECT_EQ(model().artDirection().error(), std::nullopt);

    model().artDirection().update(test::setMood("Bolder"));
    rig.advance(500ms);
    // The file now holds what the model wrote, so overwriting it again needs no second copy.
    EXPECT_FALSE(std::filesystem::exists(project.root() / "art-direction.unreadable-2.json"));
    EXPECT_EQ(file(), test::withMood("Bolder").encoded());

    // "[]" is well-formed JSON but no art direction. Neither load() nor a watcher report follows,
    // so the writer must itself look at the file it is about to replace. The first copy's name is
    // taken, hence the "-2".
    project.write("art-direction.json", "[]");
    model().artDirection().update(test::setMood("Boldest"));
    rig.advance(500ms);
    EXPECT_EQ(test::readFile(project.root() / "art-direction.unreadable-2.json"), "[]");
}

} // namespace
} // namespace zoetra
