#include "kit/core/history/HistoryConfiguration.hpp"

#include <gtest/gtest.h>

namespace zoetra::historyConfigurationTest {

using historyConfiguration::Settings;

TEST(HistoryConfiguration, acceptsOnlyTheSettingsGitInitWrites)
{
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {"core.repositoryformatversion", "0", true},
        {"core.repositoryformatversion", "1", false}, // extensions could follow
        {"core.bare", "false", true},
        {"core.bare", "true", false},
        {"core.worktree", "/anywhere", true},
        {"core.filemode", "true", true},
        {"core.logallrefupdates", "false", true},
        {"core.symlinks", "false", true},
        {"core.ignorecase", "true", true},
        {"core.precomposeunicode", "true", true},
        {"core.filemode", "yes", false},
        {"core.fsmonitor", "rm -rf ~", false},
        {"core.hookspath", "/tmp/hooks", false},
        {"filter.lfs.clean", "evil %f", false},
        {"alias.st", "!sh", false},
        {"include.path", "../../other.config", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(historyConfiguration::isAccepted(c.key, c.value), c.accepted) << c.key << " = " << c.value;
}

TEST(HistoryConfiguration, readsGitsNullSeparatedListing)
{
    using namespace std::string_literals;
    const std::string listing = "core.bare\nfalse\0filter.x.clean\nrun\nthis\0core.symlinks\0"s;
    EXPECT_EQ(historyConfiguration::parseListing(listing),
              (Settings{{"core.bare", "false"}, {"filter.x.clean", "run\nthis"}, {"core.symlinks", ""}}));
    EXPECT_TRUE(historyConfiguration::parseListing("").empty());
}

TEST(HistoryConfiguration, aCleanedConfigurationKeepsTheAcceptedSettingsAlone)
{
    struct Case {
        const char* name;
        Settings settings;
        bool accepted;
        std::string cleaned;
    };
    const std::string start = "[core]\n\trepositoryformatversion = 0\n\tbare = false\n";
    const Case cases[] = {
        {"what git init writes", {{"core.repositoryformatversion", "0"}, {"core.filemode", "true"}, {"core.bare", "false"},
                                  {"core.logallrefupdates", "true"}},
         true, start + "\tfilemode = true\n\tlogallrefupdates = true\n"},
        {"a driver among them", {{"core.filemode", "true"}, {"filter.x.clean", "run"}, {"core.symlinks", "false"}},
         false, start + "\tfilemode = true\n\tsymlinks = false\n"},
        {"a bare repository made a work tree again", {{"core.bare", "true"}, {"core.worktree", "/elsewhere"}},
         false, start},
        {"nothing readable", {}, true, start},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(historyConfiguration::isAccepted(c.settings), c.accepted) << c.name;
        EXPECT_EQ(historyConfiguration::cleaned(c.settings), c.cleaned) << c.name;
    }
}

} // namespace zoetra::historyConfigurationTest
