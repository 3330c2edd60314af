#pragma once

// JSONValue: an unordered JSON value (null, bool, number, string, array,
// object) held as a plain C++ value. Member order carries no meaning: objects
// are maps, and two objects with the same members in another order are equal.
// Use OrderedJSON instead for files whose member order must survive a rewrite.
//
//   JSONValue size = JSONValue::object({{"w", 640}, {"h", 360}});
//   JSONValue tags = JSONValue::array({"a", 2.5, true, nullptr});
//   JSONValue parsed = JSONValue::decode(R"({"a": [1, "x"]})");  // throws JSONValue::DecodeError
//
//   size.isObject();                      // kind checks: isNull/isBool/isNumber/isString/isArray/isObject
//   size["w"];                            // std::optional<JSONValue>: absent when not an object or no member
//   size["w"]->doubleValue();             // std::optional<double>; a string spelling a number reads too
//   if (const JSONValue* w = size.find("w")) ...   // no copy; nullptr when absent
//   size.set("d", 1);                     // insert or replace (no effect unless an object)
//   size.set("d", std::nullopt);          // remove (same as size.remove("d"))
//   size.asObject(), tags.asArray(), v.asString(), v.asNumber(), v.asBool()
//                                         // references/values; throw JSONValue::TypeError on another kind
//   parsed.encoded();                     // compact JSON text; throws EncodeError for NaN/infinity
//
// Equality is structural: numbers as doubles (1 == 1.0, 0 == -0, NaN equals
// nothing), strings and keys by canonical equivalence (NFC), arrays in order,
// objects as maps. std::hash<JSONValue> agrees with it. Object keys are stored
// in normalization form C.

#include "kit/core/Error.hpp"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zoetra {

class JSONValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;

    /// Decoding failed: the input is not JSON, or it nests too deeply.
    class DecodeError : public Error {
    public:
        using Error::Error;
    };

    /// Encoding failed: the value holds a number JSON cannot express.
    class EncodeError : public Error {
    public:
        using Error::Error;
    };

    /// A throwing accessor was used on a value of another kind.
    class TypeError : public Error {
    public:
        using Error::Error;
    };

    JSONValue() noexcept = default;
    JSONValue(std::nullptr_t) noexcept {}
    JSONValue(bool value) noexcept : storage_(value) {}
    template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>, int> = 0>
    JSONValue(Number value) noexcept : storage_(static_cast<double>(value)) {}
    JSONValue(const char* text) : storage_(std::string(text)) {}
    JSONValue(std::string_view text) : storage_(std::string(text)) {}
    JSONValue(std::string text) : storage_(std::move(text)) {}
    JSONValue(Array elements) : storage_(std::move(elements)) {}
    JSONValue(Object members);

    static JSONValue array(std::initializer_list<JSONValue> elements) { return JSONValue(Array(elements)); }
    static JSONValue object(std::initializer_list<std::pair<const std::string, JSONValue>> members) { return JSONValue(Object(members)); }

    /// Which member an object keeps when its text repeats a key.
    enum class DuplicateKeys { keepLast, keepFirst };

    /// Parses strict JSON (RFC 8259), accepting and refusing exactly what
    /// OrderedJSON::parse does, with the same description of a refusal
    /// ("Invalid JSON at byte 72: unterminated object"). Numbers
    /// beyond the double range and nesting deeper than jsontext::maximumDepth are refused. A repeated key keeps the last
    /// member unless `keepFirst` is asked for (the typed project documents keep
    /// the first, the one the order-preserving editors edit).
    static JSONValue decode(std::string_view json, DuplicateKeys duplicates = DuplicateKeys::keepLast);

    /// Compact JSON text, object members in key order.
    std::string encoded() const;

    Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
    bool isNull() const noexcept { return kind() == Kind::Null; }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isNumber() const noexcept { return kind() == Kind::Number; }
    bool isString() const noexcept { return kind() == Kind::String; }
    bool isArray() const noexcept { return kind() == Kind::Array; }
    bool isObject() const noexcept { return kind() == Kind::Object; }

    /// The text of a string; none for every other kind (a number is never turned into text).
    std::optional<std::string> stringValue() const;
    /// The number of a number, or the number a string's whole text spells
    /// ("2.5", ".5", "1e3", "0x1p3", "inf"); none otherwise.
    std::optional<double> doubleValue() const;
    /// The truth value of a bool; none for every other kind.
    std::optional<bool> boolValue() const;
    /// The elements of an array; none for every other kind.
    std::optional<Array> arrayValue() const;

    const std::string& asString() const;
    double asNumber() const;
    bool asBool() const;
    const Array& asArray() const;
    Array& asArray();
    const Object& asObject() const;

    /// The member stored under `key`; none when not an object or no such member.
    std::optional<JSONValue> operator[](std::string_view key) const;
    const JSONValue* find(std::string_view key) const;
    JSONValue* find(std::string_view key);
    /// Stores `value` under `key`, replacing any member of that key; none
    /// removes the member. Does nothing when this is not an object.
    void set(std::string_view key, std::optional<JSONValue> value);
    void remove(std::string_view key) { set(key, std::nullopt); }

    friend bool operator==(const JSONValue& a, const JSONValue& b);
    std::size_t hash() const;

private:
    using Storage = std::variant<std::monostate, bool, double, std::string, Array, Object>;
    Storage storage_;
};

/// A short English name of a kind ("a number"), for messages.
std::string_view describe(JSONValue::Kind kind);

} // namespace zoetra

template <>
struct std::hash<zoetra::JSONValue> {
    std::size_t operator()(const zoetra::JSONValue& value) const { return value.hash(); }
};
