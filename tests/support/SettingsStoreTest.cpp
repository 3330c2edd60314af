#include "kit/support/SettingsStore.hpp"
#include "kit/core/Error.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

using test::readFile;

TEST(SettingsStoreTest, TypedValuesSurviveARestart)
{
    test::TemporaryFolder folder;
    const auto file = folder.path() / "config" / "settings.json";
    {
        FileSettingsStore store(file);
        store.set("flag", true);
        store.set("ratio", 1.5);
        store.set("name", std::string("codex"));
        store.set("rules", std::vector<std::string>{"Bash:git", "Read"});
        store.set("blob", SettingsData{std::string("{\"a\":1}\0\xFF", 9)});
        store.set("gone", false);
        store.remove("gone");
    }
    FileSettingsStore reread(file);
    EXPECT_EQ(reread.boolean("flag"), true);
    EXPECT_EQ(reread.number("ratio"), 1.5);
    EXPECT_EQ(reread.string("name"), "codex");
    EXPECT_EQ(reread.stringList("rules"), (std::vector<std::string>{"Bash:git", "Read"}));
    EXPECT_EQ(reread.data("blob"), std::string("{\"a\":1}\0\xFF", 9));
    EXPECT_EQ(reread.value("gone"), std::nullopt);
    // Another type under the key reads as absent.
    EXPECT_EQ(reread.boolean("name"), std::nullopt);
    EXPECT_EQ(reread.data("name"), std::nullopt);
}

TEST(SettingsStoreTest, FileOfEarlierVersionsReadsTheSameAndKeepsItsLayout)
{
    // Written by an earlier version; members that are no setting are skipped.
    const std::string earlier = R"({
  "agent.custom": {
    "data": "eyJhIjoxfQD/"
  },
  "agent.selected": "codex",
  "flag": true,
  "not.a.setting": null,
  "ratio": 1.5,
  "rules": [
    "Bash:git",
    "Read"
  ],
  "unicode": "café — \"quoted\"\ttab"
}
)";
    test::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    std::ofstream(file) << earlier;
    FileSettingsStore store(file);
    EXPECT_EQ(store.data("agent.custom"), std::string("{\"a\":1}\0\xFF", 9));
    EXPECT_EQ(store.string("agent.selected"), "codex");
    EXPECT_EQ(store.boolean("flag"), true);
    EXPECT_EQ(store.value("not.a.setting"), std::nullopt);
    EXPECT_EQ(store.number("ratio"), 1.5);
    EXPECT_EQ(store.stringList("rules"), (std::vector<std::string>{"Bash:git", "Read"}));
    EXPECT_EQ(store.string("unicode"), "café — \"quoted\"\ttab");

    store.remove("not.a.setting");
    const std::string skipped = "  \"not.a.setting\": null,\n";
    std::string rewritten = earlier;
    rewritten.erase(rewritten.find(skipped), skipped.size());
    EXPECT_EQ(readFile(file), rewritten);
}

TEST(SettingsStoreTest, UnreadableFileReadsAsEmptyAndIsKeptUntilAChange)
{
    test::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    std::ofstream(file) << "{\"agent.selected\": \"codex\", trailing garbage";
    {
        FileSettingsStore store(file);
        EXPECT_EQ(store.string("agent.selected"), std::nullopt);
    }
    EXPECT_EQ(readFile(file), "{\"agent.selected\": \"codex\", trailing garbage");
    FileSettingsStore store(file);
    store.set("permissions.webAccess", false);
    EXPECT_EQ(readFile(folder.path() / "settings.json.unreadable"), "{\"agent.selected\": \"codex\", trailing garbage");
    EXPECT_EQ(FileSettingsStore(file).boolean("permissions.webAccess"), false);
}

TEST(SettingsStoreTest, FailedWriteRaisesAndKeepsTheOldValue)
{
    test::TemporaryFolder folder;
    std::ofstream(folder.path() / "not-a-folder") << "x";
    FileSettingsStore store(folder.path() / "not-a-folder" / "settings.json");
    EXPECT_THROW(store.set("kept", std::string("new")), Error);
    EXPECT_EQ(store.value("kept"), std::nullopt);
}

TEST(SettingsStoreTest, ProcessKilledWhileWritingLeavesAReadableFile)
{
    test::TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    FileSettingsStore(file).set("value", std::string(100000, 'a'));
    // The writer says when it has replaced the file twice, and goes on writing.
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(started[0]);
        try {
            FileSettingsStore store(file);
            for (int i = 1;; ++i) {
                store.set("value", std::string(100000, static_cast<char>('a' + i % 26)));
                if (i == 2 && ::write(started[1], "w", 1) != 1)
                    ::_exit(2);
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    ASSERT_GT(writer, 0);
    ::close(started[1]);
    char signal = 0;
    ASSERT_EQ(::read(started[0], &signal, 1), 1) << "the writer never got going";
    ::close(started[0]);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const auto value = FileSettingsStore(file).string("value");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 100000u);
    EXPECT_EQ(value->find_first_not_of(value->front()), std::string::npos);
}

TEST(SettingsStoreTest, InMemoryStoreKeepsTypedValues)
{
    InMemorySettingsStore store;
    store.set("a", 2.0);
    EXPECT_EQ(store.number("a"), 2.0);
    EXPECT_EQ(store.string("a"), std::nullopt);
    store.remove("a");
    EXPECT_EQ(store.value("a"), std::nullopt);
}

} // namespace
} // namespace zoetra
