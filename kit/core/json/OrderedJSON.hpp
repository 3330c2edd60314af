#pragma once

// OrderedJSON: the JSON document model for files that users and agents edit
// too (timeline.json, scene.json, storyboard.json). It keeps what a general
// JSON library loses: member order, duplicate keys, and a replaced member's
// position. Edit a file like this:
//
//   OrderedJSON doc = OrderedJSON::parse(bytes);          // throws OrderedJSON::ParseError
//   doc.set("title", "Intro");                           // replace in place, or append at the end
//   doc.set("draft", std::nullopt);                      // remove the first "draft" member
//   if (OrderedJSON* layers = doc.find("layers"))        // in-place access, nullptr when absent
//       layers->asArray().push_back(OrderedJSON::object({{"id", "a"}, {"z", 1}}));
//   for (const auto& [key, value] : doc.asObject()) ...  // members in file order
//   if (doc != OrderedJSON::parse(bytes)) writeFileAtomically(path, doc.formatted());
//
// Building values: OrderedJSON(true), OrderedJSON(2.5), OrderedJSON("text"),
// OrderedJSON() (null), OrderedJSON::array({1, "a"}), OrderedJSON::object({{"k", 1}}),
// OrderedJSON(jsonValue) (members in key order), OrderedJSON::encoding(x) for
// any x with `std::string encoded() const` (compact JSON, in x's member order).
//
// Reading: kind() and isBool/isNumber/isString/isArray/isObject/isNull;
// stringValue/doubleValue/boolValue/arrayValue give std::optional (none for
// another kind); asString/asNumber/asBool/asArray/asObject give references and
// throw OrderedJSON::TypeError for another kind; doc["key"] gives an optional copy.
//
// formatted() is the one layout every program-side rewrite uses: two-space
// indentation, a container on one line when it fits 96 characters (objects only
// with at most four members), one final line feed. Equality is structural and
// ordered; strings and keys compare by canonical equivalence (NFC).

#include "kit/core/Error.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zoetra {

class OrderedJSON {
public:
    enum class Kind { Bool, Number, String, Array, Object, Null };

    struct Member;
    using Array = std::vector<OrderedJSON>;
    using Members = std::vector<Member>;

    /// The input is not JSON. description() is "Invalid JSON at byte <offset>:
    /// <reason>", the same text JSONValue::decode gives.
    class ParseError : public Error {
    public:
        ParseError(std::int64_t offset, std::string reason);
        std::int64_t offset() const noexcept { return offset_; }
        const std::string& reason() const noexcept { return reason_; }

    private:
        std::int64_t offset_;
        std::string reason_;
    };

    /// A throwing accessor was used on a value of another kind.
    class TypeError : public Error {
    public:
        using Error::Error;
    };

    OrderedJSON() noexcept : storage_(std::monostate{}) {}
    OrderedJSON(std::nullptr_t) noexcept : storage_(std::monostate{}) {}
    OrderedJSON(bool value) noexcept : storage_(value) {}
    template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>, int> = 0>
    OrderedJSON(Number value) noexcept : storage_(static_cast<double>(value)) {}
    OrderedJSON(const char* text) : storage_(std::string(text)) {}
    OrderedJSON(std::string_view text) : storage_(std::string(text)) {}
    OrderedJSON(std::string text) : storage_(std::move(text)) {}
    OrderedJSON(Array elements);
    OrderedJSON(Members members);
    /// Converts an unordered value; object members are placed in ascending code-point order of their keys.
    explicit OrderedJSON(const JSONValue& value);

    static OrderedJSON array(std::initializer_list<OrderedJSON> elements);
    static OrderedJSON object(std::initializer_list<Member> members);

    /// Parses strict JSON (RFC 8259), accepting and refusing exactly what
    /// JSONValue::decode does: invalid UTF-8, a byte-order mark, nesting deeper
    /// than jsontext::maximumDepth and numbers beyond the double range are refused.
    static OrderedJSON parse(std::string_view bytes);

    /// Parses the compact JSON a value writes of itself, keeping its member order.
    template <typename Encodable>
        requires requires(const Encodable& value) { { value.encoded() } -> std::convertible_to<std::string>; }
    static OrderedJSON encoding(const Encodable& value)
    {
        return parse(value.encoded());
    }

    /// The document's text in the program's layout, ending with one line feed.
    std::string formatted() const;

    Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isNumber() const noexcept { return kind() == Kind::Number; }
    bool isString() const noexcept { return kind() == Kind::String; }
    bool isArray() const noexcept { return kind() == Kind::Array; }
    bool isObject() const noexcept { return kind() == Kind::Object; }
    bool isNull() const noexcept { return kind() == Kind::Null; }

    std::optional<std::string> stringValue() const;
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    std::optional<Array> arrayValue() const;

    const std::string& asString() const;
    double asNumber() const;
    bool asBool() const;
    const Array& asArray() const;
    Array& asArray();
    const Members& asObject() const;
    Members& asObject();

    /// A copy of the first member's value under `key`; none when absent or not an object.
    std::optional<OrderedJSON> operator[](std::string_view key) const;
    const OrderedJSON* find(std::string_view key) const;
    OrderedJSON* find(std::string_view key);
    /// On an object: replaces the first member with `key` where it stands, or
    /// appends a member; none removes the first member with `key`. Elsewhere: nothing.
    void set(std::string_view key, std::optional<OrderedJSON> value);
    void remove(std::string_view key) { set(key, std::nullopt); }

    friend bool operator==(const OrderedJSON& a, const OrderedJSON& b);
    std::size_t hash() const;

private:
    using Storage = std::variant<bool, double, std::string, Array, Members, std::monostate>;
    Storage storage_;
};

struct OrderedJSON::Member {
    std::string key;
    OrderedJSON value;

    friend bool operator==(const Member& a, const Member& b);
};

} // namespace zoetra

template <>
struct std::hash<zoetra::OrderedJSON> {
    std::size_t operator()(const zoetra::OrderedJSON& value) const { return value.hash(); }
};
