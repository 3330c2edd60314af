#include "kit/core/agents/OutputLineBuffer.hpp"
#include "kit/core/agents/ShellCapture.hpp"
#include "kit/core/agents/TextTail.hpp"
#include "kit/core/agents/TurnOutcome.hpp"
#include "kit/core/text/TextTrimming.hpp"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace zoetra {
namespace {

using Lines = std::vector<std::string>;

TEST(OutputLineBufferTest, CutsLinesAcrossChunks)
{
    OutputLineBuffer buffer;
    EXPECT_EQ(buffer.append("one\ntwo\n"), (Lines{"one", "two"}));
    EXPECT_EQ(buffer.append("thr"), Lines{});
    EXPECT_EQ(buffer.append("ee\r\n\nfo"), (Lines{"three\r", ""}));
    EXPECT_EQ(buffer.takeRest(), "fo");
    EXPECT_EQ(buffer.takeRest(), "");
}

TEST(OutputLineBufferTest, RepairsInvalidUtf8AndKeepsSplitSequencesWhole)
{
    OutputLineBuffer buffer;
    // "é" split between chunks stays one character.
    EXPECT_EQ(buffer.append("caf\xC3"), Lines{});
    EXPECT_EQ(buffer.append("\xA9\n\xFF!\n"), (Lines{"caf\xC3\xA9", "\xEF\xBF\xBD!"}));
}

TEST(OutputLineBufferTest, LeavesOutALineLongerThanItsLimitAndCountsIt)
{
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        Lines lines;
        std::string rest;
        std::size_t tooLong;
    };
    const Case cases[] = {
        {"a line at the limit", {"12345678\n"}, {"12345678"}, "", 0},
        {"a line past the limit in one chunk", {"123456789\nnext\n"}, {"next"}, "", 1},
        {"a line past the limit over chunks", {"12345", "6789", "0123\nnext"}, {}, "next", 1},
        {"two long lines", {"123456789\n", "abcdefghi\nok\n"}, {"ok"}, "", 2},
        {"an unfinished long line", {"ok\n123456789"}, {"ok"}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputLineBuffer buffer(8);
        Lines lines;
        for (const std::string& chunk : c.chunks)
            for (std::string& line : buffer.append(chunk))
                lines.push_back(std::move(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(buffer.takeRest(), c.rest);
        EXPECT_EQ(buffer.takeLinesTooLong(), c.tooLong);
        EXPECT_EQ(buffer.takeLinesTooLong(), 0u);
    }
}

TEST(ShellCaptureTest, ReadsVariablesAfterTheMarker)
{
    const std::string output = "Welcome!\nlast login\n__ZOETRA_ENV_BEGIN__\0PATH=/usr/bin:/bin\0"
                               "EQ=a=b=c\0MULTI=line one\nline two\0EMPTY=\0junk\0PATH=/opt/bin\0"s;
    const auto variables = shell_capture::parseEnvironment(output);
    ASSERT_TRUE(variables);
    EXPECT_EQ(*variables, (std::map<std::string, std::string>{
                              {"PATH", "/opt/bin"}, {"EQ", "a=b=c"}, {"MULTI", "line one\nline two"}, {"EMPTY", ""}}));
}

TEST(ShellCaptureTest, NoMarkerOrNoVariableGivesNone)
{
    EXPECT_FALSE(shell_capture::parseEnvironment("PATH=/bin\0"s));
    EXPECT_FALSE(shell_capture::parseEnvironment("__ZOETRA_ENV_BEGIN__\0"s));
    EXPECT_FALSE(shell_capture::parseEnvironment("__ZOETRA_ENV_BEGIN__\0noequals\0"s));
}

TEST(ShellCaptureTest, CommandLineIsALoginInteractiveShell)
{
    EXPECT_EQ(shell_capture::shellArguments(),
              (Lines{"-l", "-i", "-c", "printf '%s\\0' __ZOETRA_ENV_BEGIN__; /usr/bin/env -0"}));
}

TEST(TextTrimmingTest, TrimsAsciiAndUnicodeSpaceAtBothEnds)
{
    EXPECT_EQ(trimmingWhitespace(" \t\n1.2.3 (Claude Code)\r\n"), "1.2.3 (Claude Code)");
    EXPECT_EQ(trimmingWhitespace("\xC2\xA0x y\xE2\x80\xA8"), "x y");
    EXPECT_EQ(trimmingWhitespace(" \n "), "");
    EXPECT_EQ(lastCharacters("h\xC3\xA9llo", 4), "\xC3\xA9llo");
    EXPECT_EQ(lastCharacters("abc", 10), "abc");
}

TEST(TurnOutcomeTest, ClosingEventFollowsHowTheProcessEnded)
{
    struct Case {
        ProcessEnd end;
        std::string standardError;
        AgentEvent expected;
    };
    const std::string longError = std::string(1400, 'a') + std::string(600, 'b');
    const Case cases[] = {
        {{0, false}, "ignored", AgentEvent::turnComplete()},
        {{1, false}, "  boom\n", AgentEvent::error("boom")},
        {{1, false}, " \n", AgentEvent::error("Agent exited with status 1")},
        {{2, false}, longError, AgentEvent::error(std::string(600, 'b'))},
        {{2, true}, "whatever", AgentEvent::error("Stopped")},
        {{15, true}, "", AgentEvent::error("Stopped")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(closingEvent(c.end, c.standardError), c.expected) << c.end.status;
}

TEST(TurnOutcomeTest, CleanExitWithoutTheExpectedCompletionIsAFailure)
{
    EXPECT_EQ(closingEvent({0, false}, "", true), AgentEvent::error("The agent stopped before finishing its reply."));
    EXPECT_EQ(closingEvent({1, false}, "boom", true), AgentEvent::error("boom"));
}

} // namespace
} // namespace zoetra
