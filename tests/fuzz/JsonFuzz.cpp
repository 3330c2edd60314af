// The JSON readers under fuzzing: each must refuse bad text with its own
// error only, read back what its writer writes, and both must agree.

#include "fuzz/FuzzTarget.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"

#include <optional>

namespace zoetra::fuzz {
namespace {

std::optional<OrderedJSON> orderedOrNone(std::string_view input)
{
    try {
        return OrderedJSON::parse(input);
    } catch (const OrderedJSON::ParseError&) {
        return std::nullopt;
    }
}

std::optional<JSONValue> valueOrNone(std::string_view input)
{
    try {
        return JSONValue::decode(input);
    } catch (const JSONValue::DecodeError&) {
        return std::nullopt;
    }
}

/// The description of a refusal, or none when the text was read.
template <class Read>
std::optional<std::string> refusal(Read read)
{
    try {
        read();
        return std::nullopt;
    } catch (const Error& error) {
        return error.description();
    }
}

void readOrdered(std::string_view input)
{
    if (const std::optional<OrderedJSON> document = orderedOrNone(input))
        check(OrderedJSON::parse(document->formatted()) == *document, "the written document reads back differently");
}

void readValue(std::string_view input)
{
    if (const std::optional<JSONValue> value = valueOrNone(input))
        check(JSONValue::decode(value->encoded()) == *value, "the encoded value reads back differently");
}

void readWithBoth(std::string_view input)
{
    const auto ordered = refusal([&] { OrderedJSON::parse(input); });
    const auto unordered = refusal([&] { JSONValue::decode(input); });
    check(ordered == unordered, "the readers disagree: OrderedJSON says \"" + ordered.value_or("read") + "\", JSONValue says \""
                                    + unordered.value_or("read") + "\"");
    if (!ordered)
        check(JSONValue::decode(OrderedJSON::parse(input).formatted()) == JSONValue::decode(input), "the readers read different values");
}

const Registration ordered{{"ordered-json", "json", readOrdered}};
const Registration unordered{{"json-value", "json", readValue}};
const Registration both{{"json-readers-agree", "json", readWithBoth}};

} // namespace
} // namespace zoetra::fuzz
