/*
 * Checks what leaving a swatch's hex field does, as a pure function of the typed draft and the
 * stored text. The result pairs the value to store, or nullopt for no change, with the text the
 * field shows next.
 */
#include "app/views/artdirection/SwatchCardPlan.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using swatchCard::HexCommit;

TEST(SwatchCardPlan, commitsThreeOrSixHexDigitsUpperCasedAndRefusesTheRest)
{
    struct Case {
        const char* name;
        const char* draft;
        const char* stored;
        HexCommit expected;
    };
    // A refused draft gives way to the stored text in upper case: "#12345" over "#c7ff3d" stores
    // nothing and shows "#C7FF3D". Equality ignores case but compares text, so "#fff" does replace
    // "#ffffff". When nothing changes, the draft stays as typed, trailing space included.
    const Case cases[] = {
        {"without the hash", "c7ff3d", "#000000", {"#C7FF3D", "#C7FF3D"}},
        {"three digits between spaces and tabs", " \t#abc ", "#000000", {"#ABC", "#ABC"}},
        {"two hashes", "##abc", "#c7ff3d", {std::nullopt, "#C7FF3D"}},
        {"a 0x prefix", "0xC7FF3D", "#c7ff3d", {std::nullopt, "#C7FF3D"}},
        {"five digits", "#12345", "#c7ff3d", {std::nullopt, "#C7FF3D"}},
        {"a letter past f", "#12345G", "#c7ff3d", {std::nullopt, "#C7FF3D"}},
        {"empty", "", "#c7ff3d", {std::nullopt, "#C7FF3D"}},
        {"only spaces", "   ", "#abc", {std::nullopt, "#ABC"}},
        {"the same colour in another case stores nothing and keeps the draft", "#C7FF3D ", "#c7ff3d",
         {std::nullopt, "#C7FF3D "}},
        {"a stored name that is no colour comes back upper-cased", "nope", "warm grey", {std::nullopt, "WARM GREY"}},
        {"a valid colour replaces a stored name", "fff", "warm grey", {"#FFF", "#FFF"}},
        {"the short form of the stored colour is another text", "#fff", "#ffffff", {"#FFF", "#FFF"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swatchCard::commitHex(c.draft, c.stored), c.expected) << c.name;
}

} // namespace
} // namespace zoetra
