#include "app/website/WebsiteImporter.hpp"
#include "kit/agents/CustomHarness.hpp"
#include "kit/core/io/TemporaryName.hpp"
#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

// The art-director run with a custom agent script standing in for the user's agent.
class WebsiteProse : public ::testing::Test {
protected:
    WebsiteProse()
        : shell_(std::make_shared<ShellEnvironment>(
              ShellEnvironment::Environment{{"PATH", "/usr/bin:/bin"}, {"RECORD", (root_.path() / "cwd").string()}}))
    {
    }

    ArtDirectorProse::ProseReading run(const std::string& scriptBody)
    {
        const fs::path script = root_.path() / "agent.sh";
        test::writeFile(script, "#!/bin/sh\ncat > /dev/null\npwd > \"$RECORD\"\n" + scriptBody);
        ::chmod(script.c_str(), 0755);
        const auto harness = std::make_shared<CustomHarness>(
            CustomAgentConfig{"Art director", script.string(), "", CustomAgentConfig::OutputFormat::text, true}, shell_);
        WebsiteFindings findings;
        findings.host = "acme.com";
        findings.name = "Acme";
        return test::runTask(WebsiteImporter::writeProse(findings, harness, {"custom", script, std::nullopt}));
    }

    fs::path workedIn() const { return fs::path(test::readFile(root_.path() / "cwd").substr(0, test::readFile(root_.path() / "cwd").size() - 1)); }

    test::TemporaryFolder root_;
    std::shared_ptr<ShellEnvironment> shell_;
};

TEST_F(WebsiteProse, readsTheReplyInATemporaryFolderThatIsRemoved)
{
    const auto prose = run("echo 'Here you go: {\"mood\": \"Bright\", \"logo\": \"Big at the end\",'\n"
                           "echo '\"notes\": [{\"title\": \"Brand voice\", \"body\": \"Warm\"}]}'\n")
                           .prose;
    ASSERT_TRUE(prose);
    EXPECT_EQ(prose->mood, "Bright");
    EXPECT_EQ(prose->logo, (ArtDirection::Logo{std::nullopt, "Big at the end"}));
    EXPECT_EQ(prose->notes, (std::vector<ArtDirection::Note>{{"Brand voice", "Warm"}}));
    EXPECT_EQ(temporaryName::owner(workedIn().filename().string()), ::getpid()) << workedIn();
    EXPECT_FALSE(fs::exists(workedIn()));
}

TEST_F(WebsiteProse, unreadableReplyIsNoProseAndAnAgentFailureIsUnreachable)
{
    const ArtDirectorProse::ProseReading unreadable = run("echo 'I cannot help with that.'\n");
    EXPECT_EQ(unreadable.prose, std::nullopt);
    EXPECT_EQ(unreadable.missing, "the agent's reply held no readable JSON object");
    try {
        run("echo 'quota exceeded' >&2\nexit 1\n");
        FAIL() << "expected the agent's failure";
    } catch (const WebsiteImporter::ImportError& error) {
        EXPECT_EQ(error.description().rfind("The website couldn't be opened: ", 0), 0u) << error.description();
        EXPECT_NE(error.description().find("quota exceeded"), std::string::npos) << error.description();
    }
    EXPECT_FALSE(fs::exists(workedIn()));
}

} // namespace
} // namespace zoetra
