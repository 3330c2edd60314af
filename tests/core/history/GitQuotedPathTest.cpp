#include "kit/core/history/GitQuotedPath.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(GitQuotedPath, UndoesGitsCQuoting)
{
    struct Case {
        const char* printed;
        std::string path;
    };
    const Case cases[] = {
        {"scenes/intro/scene.json", "scenes/intro/scene.json"},
        {"scenes/é/x", "scenes/é/x"},
        {"\"scenes/intro/say \\\"hi\\\".txt\"", "scenes/intro/say \"hi\".txt"},
        {"\"a\\tb\\nc\\\\d\"", "a\tb\nc\\d"},
        {"\"\\303\\251t\\303\\251\"", "été"},
        {"\"\\a\\b\\f\\r\\v\"", "\a\b\f\r\v"},
        {"\"", "\""},
        {"\"unfinished\\\"", "unfinished\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(unquotedGitPath(c.printed), c.path);
    }
}

} // namespace
} // namespace zoetra
