#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/MusicAnalysis.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <gtest/gtest.h>
#include <unordered_set>

namespace zoetra {
namespace {

MusicAnalysis sample()
{
    return MusicAnalysis{120, {0.5, 1.0, 1.5, 2.0}, {0.5}, {{0, 2.5, "intro", 0.25}, {2.5, 4, "drop", 1}}, 4};
}

TEST(MusicAnalysis, equalityAndHashingCoverEveryField)
{
    const MusicAnalysis base = sample();
    std::vector<MusicAnalysis> variants(6, base);
    variants[0].bpm = 121;
    variants[1].beats.push_back(2.5);
    variants[2].downbeats = {1.0};
    variants[3].phrases[1].label = "outro";
    variants[4].phrases[0].energy = 0.5;
    variants[5].duration = 4.5;

    std::unordered_set<MusicAnalysis> set{base};
    EXPECT_EQ(set.count(sample()), 1u);
    for (const auto& variant : variants) {
        EXPECT_NE(variant, base);
        set.insert(variant);
    }
    EXPECT_EQ(set.size(), 7u);
}

TEST(MusicAnalysis, jsonFormRoundTripsAndRequiresEveryMember)
{
    const std::string text = sample().toJSON().encoded();
    EXPECT_EQ(text, R"({"beats":[0.5,1,1.5,2],"bpm":120,"downbeats":[0.5],"duration":4,"phrases":[)"
                    R"({"end":2.5,"energy":0.25,"label":"intro","start":0},)"
                    R"({"end":4,"energy":1,"label":"drop","start":2.5}]})");
    EXPECT_EQ(MusicAnalysis::fromJSON(JSONValue::decode(text)), sample());

    JSONValue extra = JSONValue::decode(text);
    extra.set("comment", "ignored");
    EXPECT_EQ(MusicAnalysis::fromJSON(extra), sample());

    struct Case {
        const char* name;
        std::string key;
        JSONValue value;
    };
    const Case broken[] = {
        {"missing bpm", "bpm", nullptr},
        {"text duration", "duration", "4"},
        {"beats not numbers", "beats", JSONValue::array({"0.5"})},
        {"phrase without label", "phrases", JSONValue::array({JSONValue::object({{"start", 0}, {"end", 1}, {"energy", 1}})})},
        {"phrase energy as text", "phrases",
         JSONValue::array({JSONValue::object({{"start", 0}, {"end", 1}, {"label", "verse"}, {"energy", "1"}})})},
    };
    for (const auto& c : broken) {
        JSONValue value = JSONValue::decode(text);
        if (c.value.isNull())
            value.remove(c.key);
        else
            value.set(c.key, c.value);
        EXPECT_THROW(MusicAnalysis::fromJSON(value), DocumentError) << c.name;
    }
}

} // namespace
} // namespace zoetra
