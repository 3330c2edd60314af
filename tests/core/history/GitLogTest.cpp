#include "kit/core/history/GitLog.hpp"

#include <gtest/gtest.h>

namespace zoetra::gitLogTest {
namespace {

using Source = Checkpoint::Source;
using std::chrono::seconds;
using std::chrono::sys_seconds;

/// A record of `checkpointFormat`'s fields, without its record separator.
std::string record(std::string id, std::string time, std::string subject, std::string source, std::string scope)
{
    return id + "\x1f" + time + "\x1f" + subject + "\x1f" + source + "\x1f" + scope;
}

Checkpoint checkpoint(std::string id, long time, std::string subject, Source source,
                      std::optional<std::string> scope = std::nullopt)
{
    return {.id = std::move(id), .message = std::move(subject), .date = sys_seconds(seconds(time)),
            .source = source, .scope = std::move(scope)};
}

} // namespace

TEST(GitLog, aRecordBecomesACheckpointOrNothing)
{
    struct Case {
        const char* name;
        std::string record;
        std::optional<Checkpoint> checkpoint;
    };
    const Case cases[] = {
        {"every field", record("c0ffee", "1700000000", "Added scene", "agent", "scene:intro"),
         checkpoint("c0ffee", 1700000000, "Added scene", Source::agent, "scene:intro")},
        {"no scope trailer", record("c0ffee", "1700000000", "Edits", "user", ""),
         checkpoint("c0ffee", 1700000000, "Edits", Source::user)},
        {"a restore", record("ab", "5", "Undo: Edits", "restore", "project"),
         checkpoint("ab", 5, "Undo: Edits", Source::restore, "project")},
        {"trailers ended by line feeds, the record by one",
         "\n" + record("ab", "5", "Edits", "agent\n", "scene:a\n") + "\n",
         checkpoint("ab", 5, "Edits", Source::agent, "scene:a")},
        {"a source no build writes is the user's", record("ab", "5", "Edits", "robot", ""),
         checkpoint("ab", 5, "Edits", Source::user)},
        {"no source trailer is the user's", record("ab", "5", "Edits", "", ""),
         checkpoint("ab", 5, "Edits", Source::user)},
        {"a subject of spaces kept as it is", record("ab", "5", "  two  spaces  ", "user", ""),
         checkpoint("ab", 5, "  two  spaces  ", Source::user)},
        {"a field missing", "ab\x1f" "5\x1f" "Edits\x1f" "user", std::nullopt},
        {"a time that is no number", record("ab", "yesterday", "Edits", "user", ""), std::nullopt},
        {"a time with a fraction", record("ab", "5.5", "Edits", "user", ""), std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gitLog::parseCheckpoint(c.record), c.checkpoint) << c.name;
}

TEST(GitLog, aLogBecomesItsCheckpointsInOrderWithoutTheBrokenRecords)
{
    const std::string log = record("new", "20", "Second", "agent", "scene:a") + "\x1e\n"
                            + "garbage\x1e\n" + record("old", "10", "First", "user", "") + "\x1e\n";
    EXPECT_EQ(gitLog::parseCheckpoints(log),
              (std::vector{checkpoint("new", 20, "Second", Source::agent, "scene:a"),
                           checkpoint("old", 10, "First", Source::user)}));
    EXPECT_TRUE(gitLog::parseCheckpoints("").empty());
}

TEST(GitLog, aStepStateIsTheRootTreeOrThePathsObjectInTheRawChanges)
{
    const std::string zeros(40, '0');
    const auto header = [](std::string tree, std::string id, std::string subject) {
        return "\x1e" + tree + "\x1f" + record(std::move(id), "10", std::move(subject), "user", "") + "\n";
    };
    const auto change = [](std::string oldId, std::string newId, std::string status, std::string path) {
        return ":040000 040000 " + oldId + " " + newId + " " + status + "\t" + path + "\n";
    };
    struct Case {
        const char* name;
        std::string log;
        std::string path;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"the whole project reads the root tree", header("t1", "c1", "One") + header("t2", "c2", "Two"), ".",
         {"t1", "t2"}},
        {"a scene reads its folder's new tree",
         header("t1", "c1", "One") + "\n" + change(zeros, "s1", "A", "scenes/a") + change(zeros, "x", "A", "scenes/a/scene.json"),
         "scenes/a", {"s1"}},
        {"a removed folder stands at zeros", header("t1", "c1", "Gone") + "\n" + change("s1", zeros, "D", "scenes/a"),
         "scenes/a", {zeros}},
        {"a quoted path is unquoted", header("t1", "c1", "One") + "\n" + change(zeros, "s1", "A", "\"scenes/caf\\303\\251\""),
         "scenes/café", {"s1"}},
        {"a commit that names another path gives no state", header("t1", "c1", "One") + "\n" + change(zeros, "s1", "A", "scenes/b"),
         "scenes/a", {""}},
        {"a record without a tree is left out", "\x1e" "no tree here\n" + header("t2", "c2", "Two"), ".", {"t2"}},
        {"a record that does not parse is left out", "\x1et1\x1f" "c1\x1fnot a time\x1fOne\x1fuser\x1f\n", ".", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> states;
        for (const undoChain::Step& step : gitLog::parseSteps(c.log, c.path))
            states.push_back(step.state);
        EXPECT_EQ(states, c.states) << c.name;
    }
    const auto steps = gitLog::parseSteps(header("t1", "c1", "One"), ".");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].checkpoint, checkpoint("c1", 10, "One", Source::user));
}

TEST(GitLog, aNameListingBecomesItsUnquotedPaths)
{
    EXPECT_EQ(gitLog::parsePaths("scenes/a/scene.json\n\"tab\\there.txt\"\nvideo.json\n"),
              (std::vector<std::string>{"scenes/a/scene.json", "tab\there.txt", "video.json"}));
    EXPECT_TRUE(gitLog::parsePaths("").empty());
}

} // namespace zoetra::gitLogTest
