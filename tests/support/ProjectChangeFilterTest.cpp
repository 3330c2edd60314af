/*
 * Checks the filter that turns a batch of changed absolute paths into the project-relative paths
 * worth reporting, and the companion question whether a folder's contents are ever reported. Both
 * tests are tables run case by case, with the case shown on a mismatch. The two functions must
 * agree on folders, while a path that merely ends in a folder's name is treated as a file.
 */
#include "kit/support/ProjectChangeFilter.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Paths = std::vector<std::string>;

// One batch of changes: `changed` holds absolute paths in the order of the events, `delivered` the
// paths expected back, relative to the root and in the same order. Repeats are not merged.
struct FilterCase {
    const char* what;
    Paths changed;
    Paths delivered;
};

TEST(ProjectChangeFilter, deliversProjectRelativePathsOfWhatMatters)
{
    const std::string root = "/home/ada/Films/Launch";
    // The "-old" sibling starts with the same characters as the root, so a plain prefix comparison
    // without the separator would let it through. Names are compared as whole path components:
    // .gitignore is not .git. A path ending in node_modules is delivered because only something
    // below a folder of that name is left out.
    const FilterCase cases[] = {
        {"a scene source", {root + "/scenes/intro/Title.tsx"}, {"scenes/intro/Title.tsx"}},
        {"a document at the root", {root + "/timeline.json"}, {"timeline.json"}},
        {"event order is kept, and a file written twice counts twice",
         {root + "/b.tsx", root + "/a.tsx", root + "/b.tsx"},
         {"b.tsx", "a.tsx", "b.tsx"}},
        {"outside the root", {"/home/ada/Films/Other/timeline.json", "/etc/passwd"}, {}},
        {"a sibling whose name begins like the root", {root + "-old/timeline.json"}, {}},
        {"the root itself", {root}, {}},
        {"the application's own folder", {root + "/.zoetra/bundles/intro.js", root + "/.zoetra/chats.json"}, {}},
        {"git's store", {root + "/.git/objects/ab/cdef", root + "/.git/index"}, {}},
        {"installed packages at the root and deeper",
         {root + "/node_modules/react/index.js", root + "/scenes/intro/node_modules/x/y.js"},
         {}},
        {"what the history leaves out at any depth, as git does",
         {root + "/scenes/.zoetra/x.tsx", root + "/.DS_Store", root + "/scenes/a/.DS_Store", root + "/assets/sub/.git/HEAD"},
         {}},
        {"names that only look alike are kept",
         {root + "/.gitignore", root + "/.zoetra-notes.md", root + "/node_modules", root + "/my_node_modules/x.js"},
         {".gitignore", ".zoetra-notes.md", "node_modules", "my_node_modules/x.js"}},
        {"mixed, in order",
         {root + "/.zoetra/history/HEAD", root + "/scenes/a/scene.json", "/tmp/x", root + "/components/Logo.tsx"},
         {"scenes/a/scene.json", "components/Logo.tsx"}},
        {"nothing", {}, {}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(projectchanges::deliveredPaths(root, c.changed), c.delivered) << c.what;
}

TEST(ProjectChangeFilter, foldersWhoseContentsAreNeverDeliveredAreKnown)
{
    // Folders are given relative to the root. Here a bare "node_modules" is ignored, unlike the
    // changed path of the same name above, because the question is about a folder. Being anywhere
    // below an ignored folder is enough, and ".github" shows that a shared beginning is not.
    const std::pair<const char*, bool> cases[] = {
        {".zoetra", true},           {".zoetra/bundles", true},    {".git", true},
        {".git/objects/ab", true},   {"node_modules", true},       {"scenes/intro/node_modules", true},
        {"node_modules/react", true}, {"scenes", false},           {"scenes/intro", false},
        {"scenes/.git", true},       {"components", false},        {".github", false},
    };
    for (const auto& [folder, ignored] : cases)
        EXPECT_EQ(projectchanges::isIgnoredFolder(folder), ignored) << folder;
}

} // namespace
} // namespace zoetra
