/*
 * Pins how time references and time spans are read from and written to JSON, including the exact
 * error texts. Tables pair a JSON text with either the value or the error, and the read helper
 * turns both outcomes into one comparable type. A reference may be a number of milliseconds, a
 * word, a cue, a marker or an object; a span is a number or an object. Other tests check the way
 * back, equality and hashing.
 */
#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/TimeRef.hpp"
#include "kit/core/documents/TimeSpan.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <gtest/gtest.h>
#include <unordered_set>
#include <variant>

namespace zoetra {
namespace {

using Edge = TimeRef::Edge;

template <class T>
using Outcome = std::variant<T, std::string>; // the value read, or the error's description

// Only a DocumentError becomes text; other exceptions leave the helper and fail the test. The
// fixed path lets the tables check that errors begin with the place in the document.
template <class T>
Outcome<T> read(std::string_view json)
{
    try {
        return T::fromJSON(JSONValue::decode(json), "layers[0].in");
    } catch (const DocumentError& error) {
        return error.description();
    }
}

TEST(TimeRef, readsEveryFormAndRefusesTheRest)
{
    // Exactly one trailing .end is taken as the edge, so cue:a.end.end names the cue a.end, while
    // .start stays part of the name. In objects ms wins over beat wherever it stands, and a member
    // that is not a number is passed over, so a text ms beside bar 3 gives bar 3.
    const std::pair<const char*, Outcome<TimeRef>> cases[] = {
        {"500", TimeRef::ms(500)},
        {"-20.5", TimeRef::ms(-20.5)},
        {R"("500")", R"(layers[0].in: Unknown time reference "500")"},
        {R"("start")", TimeRef::start()},
        {R"("end")", TimeRef::end()},
        {R"("Start")", R"(layers[0].in: Unknown time reference "Start")"},
        {R"(" start")", R"(layers[0].in: Unknown time reference " start")"},
        {R"("start ")", R"(layers[0].in: Unknown time reference "start ")"},
        {R"("cue:intro")", TimeRef::cue("intro", Edge::start)},
        {R"("cue:intro.end")", TimeRef::cue("intro", Edge::end)},
        {R"("cue:intro.start")", TimeRef::cue("intro.start", Edge::start)},
        {R"("cue:")", TimeRef::cue("", Edge::start)},
        {R"("cue:.end")", TimeRef::cue("", Edge::end)},
        {R"("cue:a.end.end")", TimeRef::cue("a.end", Edge::end)},
        {R"("marker:")", TimeRef::marker("")},
        {R"("marker:big drop")", TimeRef::marker("big drop")},
        {R"("Cue:x")", R"(layers[0].in: Unknown time reference "Cue:x")"},
        {R"({"beat": 2})", TimeRef::beat(2)},
        {R"({"bar": 1.5})", TimeRef::bar(1.5)},
        {R"({"ms": 100, "beat": 2})", TimeRef::ms(100)},
        {R"({"beat": 2, "ms": 100})", TimeRef::ms(100)},
        {R"({"ms": "x", "bar": 3})", TimeRef::bar(3)},
        {R"({"beat": 2, "note": "text"})", TimeRef::beat(2)},
        {R"({"beats": 2})", "layers[0].in: Expected {ms|beat|bar: number}"},
        {R"({})", "layers[0].in: Expected {ms|beat|bar: number}"},
        {R"({"ms": null})", "layers[0].in: Expected {ms|beat|bar: number}"},
        {"true", "layers[0].in: expected an object, found a Boolean"},
        {"[1]", "layers[0].in: expected an object, found an array"},
        {"null", "layers[0].in: expected an object, found null"},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(read<TimeRef>(json), expected) << json;
}

TEST(TimeSpan, readsEveryFormAndRefusesTheRest)
{
    // Spans are stricter than references: a member that is not a number is an error even when
    // beats is valid, and its name is added to the path. A numeric extra member such as other is
    // ignored.
    const std::pair<const char*, Outcome<TimeSpan>> cases[] = {
        {"500", TimeSpan::ms(500)},
        {R"({"ms": 250})", TimeSpan::ms(250)},
        {R"({"beats": 8})", TimeSpan::beats(8)},
        {R"({"bars": 2})", TimeSpan::bars(2)},
        {R"({"bars": 2, "ms": 10})", TimeSpan::ms(10)},
        {R"({"bars": -0.5, "other": 1})", TimeSpan::bars(-0.5)},
        {R"({"bar": 2})", "layers[0].in: Expected {ms|beats|bars: number}"},
        {R"({})", "layers[0].in: Expected {ms|beats|bars: number}"},
        {R"({"beats": 2, "note": "text"})", "layers[0].in.note: expected a number, found a string"},
        {R"({"beats": null})", "layers[0].in.beats: expected a number, found null"},
        {R"("500")", "layers[0].in: expected an object, found a string"},
        {R"("cue:x")", "layers[0].in: expected an object, found a string"},
        {"false", "layers[0].in: expected an object, found a Boolean"},
        {"[]", "layers[0].in: expected an object, found an array"},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(read<TimeSpan>(json), expected) << json;
}

TEST(TimeRef, writtenFormsReadBackExceptAStartEdgeOfANameEndingInEnd)
{
    const std::pair<TimeRef, const char*> written[] = {
        {TimeRef::ms(500), R"({"ms":500})"},
        {TimeRef::beat(4), R"({"beat":4})"},
        {TimeRef::bar(1.5), R"({"bar":1.5})"},
        {TimeRef::start(), R"("start")"},
        {TimeRef::end(), R"("end")"},
        {TimeRef::cue("drop"), R"("cue:drop")"},
        {TimeRef::cue("drop", Edge::end), R"("cue:drop.end")"},
        {TimeRef::marker("big drop"), R"("marker:big drop")"},
    };
    for (const auto& [ref, json] : written) {
        EXPECT_EQ(ref.toJSON(), JSONValue::decode(json)) << json;
        EXPECT_EQ(TimeRef::fromJSON(ref.toJSON()), ref) << json;
    }
    // The start edge is written without a suffix, so this becomes cue:intro.end, which reads as
    // the end of the cue intro.
    const TimeRef ambiguous = TimeRef::cue("intro.end", Edge::start);
    EXPECT_EQ(TimeRef::fromJSON(ambiguous.toJSON()), TimeRef::cue("intro", Edge::end));
}

TEST(TimeSpan, writtenFormsAreOneMemberObjects)
{
    for (const TimeSpan& span : {TimeSpan::ms(500), TimeSpan::beats(8), TimeSpan::bars(-1)})
        EXPECT_EQ(TimeSpan::fromJSON(span.toJSON()), span);
    EXPECT_EQ(TimeSpan::ms(500).toJSON(), JSONValue::decode(R"({"ms": 500})"));
    EXPECT_EQ(TimeSpan::beats(8).toJSON(), JSONValue::decode(R"({"beats": 8})"));
}

TEST(TimeRef, equalityAndHashingCoverCaseAndPayload)
{
    // The six share the payload 1 or a, so the kind and the edge have to take part in equality, or
    // the set would shrink.
    std::unordered_set<TimeRef> refs{TimeRef::ms(1), TimeRef::beat(1), TimeRef::bar(1), TimeRef::cue("a"),
                                     TimeRef::cue("a", Edge::end), TimeRef::marker("a")};
    EXPECT_EQ(refs.size(), 6u);
    EXPECT_TRUE(refs.count(TimeRef::cue("a", Edge::end)));
    EXPECT_EQ(TimeRef::ms(0), TimeRef::ms(-0.0));
    // 0 and -0 compare equal but differ in their bits, so hashing the raw bits would break lookups
    // in the set.
    EXPECT_EQ(std::hash<TimeRef>()(TimeRef::ms(0)), std::hash<TimeRef>()(TimeRef::ms(-0.0)));
    EXPECT_NE(TimeSpan::beats(2), TimeSpan::bars(2));
}

} // namespace
} // namespace zoetra
