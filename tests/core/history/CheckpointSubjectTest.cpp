#include "kit/core/history/CheckpointSubject.hpp"

#include <gtest/gtest.h>

namespace zoetra::checkpointSubjectTest {
namespace {

std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(CheckpointSubject, isTheFirstLineWithoutControlsCutTo120Characters)
{
    struct Case {
        const char* name;
        std::string message;
        std::string subject;
    };
    const std::string eAcute = "e\xcc\x81";                 // e and a combining acute accent: one character
    const std::string family = "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"; // woman, joiner, girl: one character
    const std::string flag = "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa";         // two regional indicators: one character
    const Case cases[] = {
        {"a short message", "Added scene", "Added scene"},
        {"the first line", "Title\nbody\nmore", "Title"},
        {"the first non-empty line", "\n\nTitle\nbody", "Title"},
        {"tabs, returns and separators become spaces", "a\tb\rc\x1f" "d\x1e" "e", "a b c d e"},
        {"C1 controls become spaces", "a\xc2\x85" "b\xc2\x9f" "c\xc2\xa0" "d", "a b c\xc2\xa0" "d"},
        {"delete becomes a space", "a\x7f" "b", "a b"},
        {"120 characters stay whole", repeated("x", 120), repeated("x", 120)},
        {"121 characters lose the last", repeated("x", 121), repeated("x", 120)},
        {"combining marks count with their letter", repeated(eAcute, 121), repeated(eAcute, 120)},
        {"a flag is never cut in half", repeated("y", 119) + flag + "z", repeated("y", 119) + flag},
        {"a joined emoji counts as one", repeated("y", 119) + family + "z", repeated("y", 119) + family},
        {"a line of spaces is untitled", "   \t ", "Checkpoint"},
        {"no line at all is untitled", "\n\n", "Checkpoint"},
        {"nothing is untitled", "", "Checkpoint"},
        {"ill-formed UTF-8 is repaired", "caf\xe9!", "caf\xef\xbf\xbd!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkpointSubject(c.message), c.subject) << c.name;
}

} // namespace zoetra::checkpointSubjectTest
