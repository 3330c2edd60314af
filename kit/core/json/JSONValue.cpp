#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/JSONWithComments.hpp"

#include "kit/core/json/HashCombine.hpp"
#include "kit/core/json/JSONText.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <locale.h>

namespace zoetra {
namespace {

std::string normalizedKey(std::string_view key)
{
    return unicode::nfc(key);
}

JSONValue::Object normalizedKeys(JSONValue::Object members)
{
    bool allNormal = true;
    for (const auto& member : members)
        allNormal = allNormal && unicode::isAscii(member.first);
    if (allNormal)
        return members;
    JSONValue::Object normal;
    for (auto& [key, value] : members)
        normal.insert_or_assign(normalizedKey(key), std::move(value));
    return normal;
}

/// Reads the whole text as a C-locale floating-point numeral, as strtod spells it
/// (hexadecimal, "inf" and "nan" included), refusing leading or trailing blanks.
std::optional<double> numberSpelledBy(const std::string& text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

/// Builds a JSONValue from the events of nlohmann's reader, refusing excessive nesting.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Builder(JSONValue::DuplicateKeys duplicates) : keepFirst_(duplicates == JSONValue::DuplicateKeys::keepFirst) {}

    bool null() override { return add(JSONValue()); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(static_cast<double>(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(static_cast<double>(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(JSONValue(std::move(value))); }
    bool binary(binary_t&) override { return false; }
    bool key(string_t& value) override
    {
        frames_.back().key = normalizedKey(value);
        return true;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    /// The reason is left to the order-keeping reader (see refusal()).
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    JSONValue take() { return std::move(root_); }

private:
    struct Frame {
        bool isObject = false;
        JSONValue::Array elements;
        JSONValue::Object members;
        std::string key;
    };

    bool open(bool isObject)
    {
        if (frames_.size() >= static_cast<std::size_t>(jsontext::maximumDepth))
            return false;
        frames_.push_back(Frame{isObject, {}, {}, {}});
        return true;
    }

    bool close()
    {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        if (frame.isObject)
            return add(JSONValue(std::move(frame.members)));
        return add(JSONValue(std::move(frame.elements)));
    }

    bool add(JSONValue&& value)
    {
        if (frames_.empty())
            root_ = std::move(value);
        else if (frames_.back().isObject && keepFirst_)
            frames_.back().members.try_emplace(std::move(frames_.back().key), std::move(value));
        else if (frames_.back().isObject)
            frames_.back().members.insert_or_assign(std::move(frames_.back().key), std::move(value));
        else
            frames_.back().elements.push_back(std::move(value));
        return true;
    }

    bool keepFirst_;
    std::vector<Frame> frames_;
    JSONValue root_;
};

/// True when nlohmann's reader took the whole text as strict JSON, comments
/// skipped when asked. It reads a byte-order mark and stops at a NUL byte
/// outside strings; neither is JSON.
bool readsAsStrictJSON(std::string_view json, Builder& builder, bool ignoreComments = false)
{
    if (json.starts_with('\xEF'))
        return false;
    constexpr bool strict = true;
    return nlohmann::json::sax_parse(json.begin(), json.end(), &builder, nlohmann::json::input_format_t::json, strict,
                                     ignoreComments) &&
           json.find('\0') == std::string_view::npos;
}

/// Why `json` is not JSON, in the words of the order-keeping reader, which
/// names the byte where the text stops being JSON (nlohmann's positions count
/// past the token it was reading), so that both readers describe a text alike.
std::string refusal(std::string_view json)
{
    try {
        OrderedJSON::parse(json);
    } catch (const OrderedJSON::ParseError& error) {
        return error.description();
    }
    return "The JSON could not be read."; // only if the readers disagreed, which the tests rule out
}

void encode(const JSONValue& value, std::string& out)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: out += "null"; break;
    case JSONValue::Kind::Bool: out += value.asBool() ? "true" : "false"; break;
    case JSONValue::Kind::Number:
        if (!std::isfinite(value.asNumber()))
            throw JSONValue::EncodeError("JSON cannot express the number " + numbers::shortest(value.asNumber()));
        jsontext::appendNumber(out, value.asNumber());
        break;
    case JSONValue::Kind::String: jsontext::appendQuoted(out, value.asString()); break;
    case JSONValue::Kind::Array: {
        out += '[';
        bool first = true;
        for (const JSONValue& element : value.asArray()) {
            if (!std::exchange(first, false))
                out += ',';
            encode(element, out);
        }
        out += ']';
        break;
    }
    case JSONValue::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.asObject()) {
            if (!std::exchange(first, false))
                out += ',';
            jsontext::appendQuoted(out, key);
            out += ':';
            encode(member, out);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

JSONValue::JSONValue(Object members) : storage_(normalizedKeys(std::move(members))) {}

JSONValue JSONValue::decode(std::string_view json, DuplicateKeys duplicates)
{
    Builder builder(duplicates);
    if (!readsAsStrictJSON(json, builder))
        throw DecodeError(refusal(json));
    return builder.take();
}

JSONValue decodeJSONWithComments(std::string_view json)
{
    Builder builder(JSONValue::DuplicateKeys::keepLast);
    if (!readsAsStrictJSON(json, builder, true))
        throw JSONValue::DecodeError("The JSON could not be read.");
    return builder.take();
}

std::string JSONValue::encoded() const
{
    std::string out;
    encode(*this, out);
    return out;
}

std::optional<std::string> JSONValue::stringValue() const
{
    if (const auto* text = std::get_if<std::string>(&storage_))
        return *text;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const
{
    if (const auto* number = std::get_if<double>(&storage_))
        return *number;
    if (const auto* text = std::get_if<std::string>(&storage_))
        return numberSpelledBy(*text);
    return std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const
{
    if (const auto* truth = std::get_if<bool>(&storage_))
        return *truth;
    return std::nullopt;
}

std::optional<JSONValue::Array> JSONValue::arrayValue() const
{
    if (const auto* elements = std::get_if<Array>(&storage_))
        return *elements;
    return std::nullopt;
}

namespace {

template <typename T>
auto& checked(auto& storage, JSONValue::Kind expected)
{
    if (auto* payload = std::get_if<T>(&storage))
        return *payload;
    throw JSONValue::TypeError("Expected " + std::string(describe(expected)) + " but found "
                               + std::string(describe(static_cast<JSONValue::Kind>(storage.index()))) + ".");
}

} // namespace

const std::string& JSONValue::asString() const { return checked<std::string>(storage_, Kind::String); }
double JSONValue::asNumber() const { return checked<double>(storage_, Kind::Number); }
bool JSONValue::asBool() const { return checked<bool>(storage_, Kind::Bool); }
const JSONValue::Array& JSONValue::asArray() const { return checked<Array>(storage_, Kind::Array); }
JSONValue::Array& JSONValue::asArray() { return checked<Array>(storage_, Kind::Array); }
const JSONValue::Object& JSONValue::asObject() const { return checked<Object>(storage_, Kind::Object); }

std::optional<JSONValue> JSONValue::operator[](std::string_view key) const
{
    if (const JSONValue* member = find(key))
        return *member;
    return std::nullopt;
}

const JSONValue* JSONValue::find(std::string_view key) const
{
    const auto* members = std::get_if<Object>(&storage_);
    if (members == nullptr)
        return nullptr;
    const auto found = unicode::isAscii(key) ? members->find(key) : members->find(normalizedKey(key));
    return found == members->end() ? nullptr : &found->second;
}

JSONValue* JSONValue::find(std::string_view key)
{
    return const_cast<JSONValue*>(std::as_const(*this).find(key));
}

void JSONValue::set(std::string_view key, std::optional<JSONValue> value)
{
    auto* members = std::get_if<Object>(&storage_);
    if (members == nullptr)
        return;
    std::string normal = normalizedKey(key);
    if (value)
        members->insert_or_assign(std::move(normal), std::move(*value));
    else if (const auto found = members->find(normal); found != members->end())
        members->erase(found);
}

bool operator==(const JSONValue& a, const JSONValue& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Null: return true;
    case JSONValue::Kind::Bool: return a.asBool() == b.asBool();
    case JSONValue::Kind::Number: return a.asNumber() == b.asNumber();
    case JSONValue::Kind::String: return unicode::canonicallyEqual(a.asString(), b.asString());
    case JSONValue::Kind::Array: return a.asArray() == b.asArray();
    case JSONValue::Kind::Object: return a.asObject() == b.asObject();
    }
    return false;
}

std::size_t JSONValue::hash() const
{
    std::size_t seed = static_cast<std::size_t>(kind());
    switch (kind()) {
    case Kind::Null: break;
    case Kind::Bool: hashCombine(seed, asBool()); break;
    case Kind::Number: hashCombine(seed, asNumber() == 0 ? 0.0 : asNumber()); break;
    case Kind::String: hashCombine(seed, unicode::canonicalHash(asString())); break;
    case Kind::Array:
        for (const JSONValue& element : asArray())
            hashCombine(seed, element.hash());
        break;
    case Kind::Object:
        for (const auto& [key, member] : asObject()) {
            hashCombine(seed, key);
            hashCombine(seed, member.hash());
        }
        break;
    }
    return seed;
}

std::string_view describe(JSONValue::Kind kind)
{
    switch (kind) {
    case JSONValue::Kind::Null: return "null";
    case JSONValue::Kind::Bool: return "a Boolean";
    case JSONValue::Kind::Number: return "a number";
    case JSONValue::Kind::String: return "a string";
    case JSONValue::Kind::Array: return "an array";
    case JSONValue::Kind::Object: return "an object";
    }
    return "a value";
}

} // namespace zoetra
