/*
 * Holds the exclusion file's text and the two predicates that judge a single path, one for files
 * and one for folders, to git's reading of the same four lines. A changed pattern therefore needs
 * the text, the predicates and these tables changed together.
 */
#include "kit/core/history/HistoryExclusions.hpp"

#include <gtest/gtest.h>

namespace zoetra::historyExclusionsTest {

using namespace historyExclusions;

TEST(HistoryExclusions, theExclusionFileHoldsTheFourLinesOfEveryHistory)
{
    EXPECT_EQ(exclusionLines(), ".zoetra/\nnode_modules/\n.DS_Store\n.git/\n");
}

TEST(HistoryExclusions, aPathIsLeftOutWhereGitWouldLeaveItOut)
{
    // A pattern ending in a slash matches folders only, at any depth: a file named node_modules
    // stays in, while node_modules/.bin/esbuild is left out through its parent.
    const std::pair<const char*, bool> files[] = {
        {".zoetra/bin/zoetra", true},         {"scenes/intro/.zoetra/x.tsx", true}, {"node_modules/.bin/esbuild", true},
        {"scenes/a/node_modules/x.js", true}, {".DS_Store", true},                 {"scenes/intro/.DS_Store", true},
        {"assets/sub/.git/config", true},     {".git/HEAD", true},                 {"scenes/intro/scene.json", false},
        {".zoetra", false},                   {"node_modules", false},             {".zoetra-notes.md", false},
        {"my_node_modules/a.js", false},      {"assets/sub/.git", false},          {".gitignore", false},
    };
    for (const auto& [file, leftOut] : files)
        EXPECT_EQ(leavesOutFile(file), leftOut) << file;
    // Here the last component is itself a folder, so .zoetra, kept as a file above, is left out.
    const std::pair<const char*, bool> folders[] = {
        {".zoetra", true}, {"scenes/.git", true}, {"a/node_modules", true}, {"scenes", false}, {".github", false},
    };
    for (const auto& [folder, leftOut] : folders)
        EXPECT_EQ(leavesOutFolder(folder), leftOut) << folder;
}

} // namespace zoetra::historyExclusionsTest
