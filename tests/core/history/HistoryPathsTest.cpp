/*
 * Holds two checks on plain strings to tables of named cases: whether a scope key can be used, and
 * whether a file path stays inside the work tree. An accepted scope is also mapped to its path,
 * "." for the project or a folder under scenes.
 */
#include "kit/core/history/HistoryPaths.hpp"

#include <gtest/gtest.h>

namespace zoetra::historyPathsTest {

TEST(HistoryPaths, aScopeIsUsableWhenItNamesOnePlainFolder)
{
    struct Case {
        const char* name;
        std::string scope;
        bool usable;
        std::string path;
    };
    // The literal before "b" is split because a hex escape takes in every hex digit that follows,
    // and b is one. The NUL case passes the length 9, six for "scene:" and three for a, NUL and b,
    // since a plain C string would end at the NUL.
    const Case cases[] = {
        {"the project", "project", true, "."},
        {"a scene", "scene:intro", true, "scenes/intro"},
        {"a scene id with spaces and accents", "scene:caf\xc3\xa9 2", true, "scenes/caf\xc3\xa9 2"},
        {"any other key stands for the project", "chat", true, "."},
        {"a scene without an id", "scene:", false, ""},
        {"a scene id leading up", "scene:..", false, ""},
        {"a scene id of the folder itself", "scene:.", false, ""},
        {"a scene id with a slash", "scene:a/b", false, ""},
        {"a line feed, which would end the trailer", "project\nZoetra-Source: agent", false, ""},
        {"a control character in a scene id", std::string("scene:a\x1f" "b"), false, ""},
        {"a NUL", std::string("scene:a\0b", 9), false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(historyPaths::isUsableScope(c.scope), c.usable) << c.name;
        // A refused scope has no path to compare, so the empty paths in those rows are never read.
        if (c.usable) {
            EXPECT_EQ(historyPaths::ofScope(c.scope), c.path) << c.name;
        }
    }
}

TEST(HistoryPaths, aFileIsOneOfTheWorkTreeWhenEachComponentIsPlain)
{
    struct Case {
        const char* name;
        std::string file;
        bool inside;
    };
    // Empty components count as not plain, which is why a trailing or doubled slash is refused
    // along with "." and "..".
    const Case cases[] = {
        {"a file of the project", "video.json", true},
        {"a file of a scene", "scenes/intro/scene.json", true},
        {"a name with spaces", "assets/my song.mp3", true},
        {"nothing", "", false},
        {"an absolute path", "/etc/passwd", false},
        {"a way up", "../outside.json", false},
        {"a way up inside", "scenes/../../outside.json", false},
        {"a trailing slash", "scenes/intro/", false},
        {"a doubled slash", "scenes//intro", false},
        {"a dot component", "scenes/./intro", false},
        {"a line feed", "video.json\nother", false},
        {"a tab", "a\tb.json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(historyPaths::isWorkTreeFile(c.file), c.inside) << c.name;
}

} // namespace zoetra::historyPathsTest
