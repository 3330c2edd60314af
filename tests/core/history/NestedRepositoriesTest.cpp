/*
 * Follows repositories nested in the work tree through three steps: reading the index listing into
 * entries, working out from those entries what the index needs for each nested folder, and
 * building the pathspecs that leave given folders out of an add.
 */
#include "kit/core/history/NestedRepositories.hpp"

#include <gtest/gtest.h>

namespace zoetra::nestedRepositoriesTest {

using namespace nestedRepositories;

TEST(NestedRepositories, readsTheIndexListing)
{
    using namespace std::string_literals;
    // Each record ends in a NUL and has its path after a tab, so a path may hold spaces. The s
    // suffix keeps the embedded NULs in the string. The last record has no tab and yields no
    // entry.
    const std::string listing = "100644 e69de29 0\tscenes/a b/scene.json\0"
                                "160000 ddcab07 0\tassets/sub\0"
                                "garbage\0"s;
    EXPECT_EQ(parseIndexListing(listing),
              (std::vector<IndexEntry>{{"100644", "scenes/a b/scene.json"}, {"160000", "assets/sub"}}));
}

TEST(NestedRepositories, theIndexTakesInTheFilesOfEveryRepositoryItHoldsNoFileOf)
{
    struct Case {
        const char* name;
        std::vector<IndexEntry> entries;
        IndexRepair expected;
    };
    const std::vector<std::string> folders{"assets/sub"};
    // The first expected list is filled only for a folder held as a gitlink (mode 160000), the
    // second for each folder with no file of its own in the index. assets/subway.txt begins with
    // assets/sub but does not lie under assets/sub/, so it does not count as one.
    const Case cases[] = {
        {"met for the first time", {}, {{}, {"assets/sub"}}},
        {"a neighbour of a similar name is no file of it", {{"100644", "assets/subway.txt"}}, {{}, {"assets/sub"}}},
        {"its files tracked already", {{"100644", "assets/sub/f.txt"}}, {}},
        {"left as a gitlink", {{"160000", "assets/sub"}}, {{"assets/sub"}, {"assets/sub"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repair(folders, c.entries), c.expected) << c.name;
}

TEST(NestedRepositories, theExclusionOfAnEmptyRepositoryNamesThatFolderAloneWhateverItsName)
{
    // The literal magic switches wildcards off: a*b/[x]? excludes the folder of exactly that name
    // and nothing it would match as a pattern.
    EXPECT_EQ(addPathspecs({"assets/sub", "a*b/[x]?", "!odd #name\\", "\n\n\n\n\n\n", "sp ", ":x"}),
              (std::vector<std::string>{":(literal).", ":(exclude,literal)assets/sub", ":(exclude,literal)a*b/[x]?",
                                        ":(exclude,literal)!odd #name\\", ":(exclude,literal)\n\n\n\n\n\n",
                                        ":(exclude,literal)sp ", ":(exclude,literal):x"}));
    EXPECT_EQ(addPathspecs({}), std::vector<std::string>{":(literal)."});
}

} // namespace zoetra::nestedRepositoriesTest
