// The in-project command as the build stages it, run for real against a
// scripted loopback server.
#include "kit/core/json/JSONValue.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/server/HTTPServer.hpp"

#include "testing/Files.hpp"
#include "testing/ProgramRun.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

constexpr const char* token = "5A3B0C1D-0000-4000-8000-00000000CAFE";
constexpr const char* notRunning =
    "zoetra: Reelcraft is not answering. Reelcraft must be running with the project open.\n";

/// A project with the command installed as the tool host installs it, and a
/// server.json naming a scripted server that records what it is asked.
class ZoetraCommand : public ::testing::Test {
protected:
    ZoetraCommand()
    {
        fs::create_directories(command.parent_path());
        fs::copy_file(ZoetraResources::root() / "cli" / "zoetra", command);
        fs::permissions(command, fs::perms::owner_all);
        const quint16 port = server.start();
        writeServerFile(R"({"token":")" + std::string(token) + R"(","url":"http://127.0.0.1:)" + std::to_string(port) + R"("})");
    }

    void writeServerFile(const std::string& json) { test::writeFile(project.path() / ".zoetra/server.json", json); }

    test::ProgramOutcome run(const QStringList& arguments) { return test::runProgram(command, arguments, project.path()); }

    test::TemporaryFolder project;
    const fs::path command = project.path() / ".zoetra" / "bin" / "zoetra";
    std::vector<HTTPRequest> requests;
    HTTPResponse answer = HTTPResponse::text("done");
    HTTPServer server{[this](HTTPRequest request) -> QCoro::Task<HTTPResponse> {
        requests.push_back(std::move(request));
        co_return answer;
    }};
};

TEST_F(ZoetraCommand, postsItsArgumentsAsJSONWithTheToken)
{
    struct Case {
        QStringList arguments;
        const char* body;
    };
    const Case cases[] = {
        {{"t=1.5"}, R"({"t":1.5})"},
        {{"times=[0, 0.5]", "count=3"}, R"({"times":[0,0.5],"count":3})"},
        {{"flag=true", "none=null", "object={\"a\":[1]}", "quoted=\"x y\""},
         R"({"flag":true,"none":null,"object":{"a":[1]},"quoted":"x y"})"},
        {{"word=hello", "empty=", "padded=01", "equation=a=b", "spaced=two words"},
         R"({"word":"hello","empty":"","padded":"01","equation":"a=b","spaced":"two words"})"},
        {{"scene=01", "next=2"}, R"({"scene":"01","next":"2"})"},
        {{"scene=\"x\"", "next=null"}, R"({"scene":"\"x\"","next":"null"})"},
        {{"t=1", "t=2"}, R"({"t":2})"},
        {{"text=line\nbreak \"quote\" back\\slash"}, R"({"text":"line\nbreak \"quote\" back\\slash"})"},
        {{}, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        requests.clear();
        const test::ProgramOutcome outcome = run(QStringList{"render_strip"} + c.arguments);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.standardError.toStdString();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/cli/render_strip");
        EXPECT_EQ(requests[0].header("authorization"), "Bearer " + std::string(token));
        EXPECT_EQ(JSONValue::decode(requests[0].body.toStdString()), JSONValue::decode(c.body));
    }
}

TEST_F(ZoetraCommand, printsTheAnswerAndSucceedsOnlyOnStatus200)
{
    struct Case {
        HTTPResponse answer;
        int exitCode;
        QString standardOutput;
        QString standardError;
    };
    const Case cases[] = {
        {HTTPResponse::text("a at 0.000s\n/p/render_frame-0-1.png"), 0, "a at 0.000s\n/p/render_frame-0-1.png\n", ""},
        {HTTPResponse::text("ends with its own line feed\n"), 0, "ends with its own line feed\n", ""},
        {HTTPResponse::text("a has problems:\n- Build failed", 400), 1, "", "a has problems:\n- Build failed\n"},
        {HTTPResponse::text("Unknown command \"x\". Available: a", 404), 1, "", "Unknown command \"x\". Available: a\n"},
        {HTTPResponse::text("unauthorized", 401), 1, "", "unauthorized\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.status);
        answer = c.answer;
        const test::ProgramOutcome outcome = run({"validate"});
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.standardOutput, c.standardOutput);
        EXPECT_EQ(outcome.standardError, c.standardError);
    }
}

TEST_F(ZoetraCommand, withoutACommandAsksForHelpAndEncodesTheCommandsName)
{
    run({});
    run({"odd name/?"});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/cli/help");
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[1].path, "/cli/odd%20name%2F%3F");
}

TEST_F(ZoetraCommand, refusesAnArgumentThatIsNoKeyValuePair)
{
    const test::ProgramOutcome outcome = run({"render_frame", "scene=a", "1.5"});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.standardError, "zoetra: \"1.5\" is not a key=value argument\n");
    EXPECT_TRUE(requests.empty());
}

TEST_F(ZoetraCommand, saysReelcraftMustBeRunningWhenNothingAnswers)
{
    HTTPServer stopped([](HTTPRequest) -> QCoro::Task<HTTPResponse> { co_return HTTPResponse::text("never"); });
    const quint16 closedPort = stopped.start();
    stopped.stop();
    const std::string servers[] = {
        R"({"token":"T","url":"http://127.0.0.1:)" + std::to_string(closedPort) + R"("})",
        R"({"token":"T","url":"http://192.0.2.1:80"})", // the token goes to the loopback address only
        R"({"token":"T"})",
        "not JSON",
    };
    for (const std::string& serverFile : servers) {
        SCOPED_TRACE(serverFile);
        writeServerFile(serverFile);
        const test::ProgramOutcome outcome = run({"help"});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.standardError, notRunning);
        EXPECT_EQ(outcome.standardOutput, "");
    }
    fs::remove(project.path() / ".zoetra/server.json");
    EXPECT_EQ(run({"help"}).standardError, notRunning);
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace zoetra
