/*
 * Replays short commit logs, written oldest first, and compares the undo history one scope sees
 * with a line of text. The log becomes steps that pair a checkpoint with the state of the scope's
 * path, replay turns the steps into versions and a current position, and shown prints them newest
 * first. The same log can give different histories to the project and to a scene, so each case
 * names the scope it is seen from.
 */
#include "kit/core/history/UndoChain.hpp"

#include <gtest/gtest.h>

namespace zoetra::undoChainTest {
namespace {

using Source = Checkpoint::Source;

/// One commit of a scope's log: its subject, who made it, its scope and the
/// state of the scope's path after it.
struct Commit {
    std::string message;
    Source source;
    // Empty for the "Project created" commit that opens each log.
    std::string scope;
    // Compared for equality only: two commits with the same text here left the path with the same
    // contents.
    std::string state;
};

std::vector<undoChain::Step> steps(const std::vector<Commit>& commits)
{
    std::vector<undoChain::Step> made;
    // The id is built from the size before the push, so the steps are named id0, id1 and so on in
    // log order.
    for (const Commit& commit : commits)
        made.push_back({Checkpoint{"id" + std::to_string(made.size()), commit.message, {}, commit.source, commit.scope},
                        commit.state});
    return made;
}

/// The versions newest first, the current one marked with "*".
std::string shown(const HistoryPosition& position)
{
    std::string text;
    // The star goes to the index equal to current; with no versions the result is the empty
    // string.
    for (std::size_t index = 0; index < position.versions.size(); ++index)
        text += (text.empty() ? "" : ", ") + position.versions[index].message +
                (static_cast<int>(index) == position.current ? "*" : "");
    return text;
}

} // namespace

TEST(UndoChain, aRestoreIsAMoveAndNoVersionOfAnyScope)
{
    struct Case {
        const char* name;
        const char* scope;
        std::vector<Commit> log;
        const char* versions;
    };
    // A commit with this state adds no version to the scope. If it is the last one, the history is
    // empty; if the path comes back later, the versions before the deletion are still there.
    const std::string gone(40, '0'); // the state of a path a commit removed
    // Another scope's restore is placed by state: in the second case a0 equals the state of
    // "Project created", so the star moves there, while P3 in the first case equals no version and
    // the project stays put. The scope's own restore is placed by the version its message names,
    // so "Undo: Wrote A" lands on Wrote A although P9 matches nothing.
    const Case cases[] = {
        {"a scene's undo seen from the project, its state on no version: the project stays",
         "project",
         {{"Project created", Source::user, "", "P0"},
          {"Changed scene length", Source::user, "scene:b", "P1"},
          {"Deleted scene", Source::user, "project", "P2"},
          {"Undo: Project created", Source::restore, "scene:b", "P3"}},
         "Deleted scene*, Changed scene length, Project created"},
        {"the project's undo seen from a scene it brought back: the scene stands there",
         "scene:a",
         {{"Project created", Source::user, "", "a0"},
          {"Moved", Source::user, "scene:a", "a1"},
          {"Undo: Moved", Source::restore, "project", "a0"}},
         "Moved, Project created*"},
        {"another scope's redo stands at the newer version it brought back",
         "scene:a",
         {{"Project created", Source::user, "", "a0"},
          {"Moved", Source::user, "scene:a", "a1"},
          {"Undo: Project created", Source::restore, "scene:a", "a0"},
          {"Redo: Moved", Source::restore, "project", "a1"}},
         "Moved*, Project created"},
        {"the scope's own undo that left work in progress out stands at the version it names",
         "project",
         {{"Project created", Source::user, "", "P0"},
          {"Wrote A", Source::agent, "project", "P1"},
          {"Wrote B", Source::agent, "project", "P2"},
          {"Undo: Wrote A", Source::restore, "project", "P9"}},
         "Wrote B, Wrote A*, Project created"},
        {"undo then redo of the scope itself",
         "scene:a",
         {{"Project created", Source::user, "", "a0"},
          {"Moved", Source::user, "scene:a", "a1"},
          {"Undo: Project created", Source::restore, "scene:a", "a0"},
          {"Redo: Moved", Source::restore, "scene:a", "a1"}},
         "Moved*, Project created"},
        {"an older build's restore to a version no longer on the chain ends it where the files are",
         "scene:a",
         {{"Project created", Source::user, "", "0"},
          {"Wrote A", Source::agent, "scene:a", "A"},
          {"Undo: Project created", Source::restore, "scene:a", "0"},
          {"Wrote B", Source::agent, "scene:a", "B"},
          {"Undo: Wrote A", Source::restore, "scene:a", "A"}},
         "Undo: Wrote A*, Wrote B, Project created"},
        {"a change after another scope's move goes on top of where the scope stands",
         "project",
         {{"Project created", Source::user, "", "P0"},
          {"Moved", Source::user, "scene:a", "P1"},
          {"Undo: Project created", Source::restore, "scene:a", "P0"},
          {"Renamed scene", Source::user, "scene:b", "P2"}},
         "Renamed scene*, Project created"},
        {"the project's undo brings back a scene it deleted: the deletion is no version the scene can redo",
         "scene:end",
         {{"Project created", Source::user, "", "e0"},
          {"Deleted scene", Source::user, "project", gone},
          {"Undo: Project created", Source::restore, "project", "e0"}},
         "Project created*"},
        {"a scene deleted and added again under its id never undoes to where it was gone",
         "scene:end",
         {{"Project created", Source::user, "", "e0"},
          {"Deleted scene", Source::user, "project", gone},
          {"Added scene", Source::user, "project", "e1"}},
         "Added scene*, Project created"},
        {"a scene whose folder is gone has no versions to move along",
         "scene:end",
         {{"Project created", Source::user, "", "e0"},
          {"Moved", Source::user, "scene:end", "e1"},
          {"Deleted scene", Source::user, "project", gone}},
         ""},
    };
    // A new change drops the versions above the current one. In the older build's case Wrote B is
    // made while the scope stands at "Project created", so Wrote A leaves the chain; the later
    // "Undo: Wrote A" finds no version to move to and becomes the newest entry itself.
    for (const Case& c : cases)
        EXPECT_EQ(shown(undoChain::replay(steps(c.log), c.scope)), c.versions) << c.name;
}

} // namespace zoetra::undoChainTest
