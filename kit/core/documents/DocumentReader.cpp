/*
 * Walks a JSON value while building the path that error messages quote. Each step down to a member
 * or element yields a new reader with a longer path, and the typed getters check the kind before
 * they unwrap the value. Nothing is collected or repaired: the first mismatch throws, so a caller
 * gets a complete document or an exception.
 */
#include "kit/core/documents/DocumentReader.hpp"

#include "kit/core/json/JSONValue.hpp"
#include "kit/core/text/Numbers.hpp"

#include <cmath>

namespace zoetra {
namespace {

bool isPlainKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Plain keys are joined by a dot, others are bracketed and quoted: "in" under "layers[2]" gives
// "layers[2].in", while "a b" at the top gives ["a b"]. An empty key is not plain, so it still
// shows up, as [""].
std::string memberPath(const std::string& path, std::string_view key)
{
    if (isPlainKey(key))
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    std::string quoted = "[\"";
    for (const char c : key) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return path + quoted + "\"]";
}

} // namespace

DocumentError::DocumentError(std::string path, std::string message)
    : Error(path.empty() ? message : path + ": " + message), path_(std::move(path)), message_(std::move(message))
{
}

// Keeps only the address of `value`, which must therefore outlive the reader.
DocumentReader::DocumentReader(const JSONValue& value, std::string path) : value_(&value), path_(std::move(path)) {}

std::string DocumentReader::kindMismatch(std::string_view expected, const JSONValue& found)
{
    return "expected " + std::string(expected) + ", found " + std::string(describe(found.kind()));
}

void DocumentReader::fail(std::string message) const
{
    throw DocumentError(path_, std::move(message));
}

void DocumentReader::expectObject() const
{
    if (!value_->isObject())
        fail(kindMismatch("an object", *value_));
}

std::optional<DocumentReader> DocumentReader::optional(std::string_view key) const
{
    expectObject();
    const JSONValue* member = value_->find(key);
    if (!member || member->isNull())
        return std::nullopt;
    return DocumentReader(*member, memberPath(path_, key));
}

DocumentReader DocumentReader::required(std::string_view key) const
{
    std::optional<DocumentReader> member = optional(key);
    // Thrown directly because `fail` would name this object's path, not that of the member that is
    // missing.
    if (!member)
        throw DocumentError(memberPath(path_, key), "missing required member");
    return *member;
}

std::string DocumentReader::string() const
{
    if (!value_->isString())
        fail(kindMismatch("a string", *value_));
    return *value_->stringValue();
}

double DocumentReader::number() const
{
    if (!value_->isNumber())
        fail(kindMismatch("a number", *value_));
    return *value_->doubleValue();
}

// Accepts 3.0 as 3 and refuses 2.5. NaN differs from its own truncation and infinity fails the
// magnitude test, so neither reaches the cast, which would be undefined for them.
long long DocumentReader::integer() const
{
    const double value = number();
    // 2^63 is exactly representable; everything below it in magnitude fits.
    if (value != std::trunc(value) || !(std::fabs(value) < 9223372036854775808.0))
        fail("expected an integer, found " + numbers::shortest(value));
    return static_cast<long long>(value);
}

bool DocumentReader::boolean() const
{
    if (!value_->isBool())
        fail(kindMismatch("a Boolean", *value_));
    return *value_->boolValue();
}

std::vector<double> DocumentReader::doubles() const
{
    return list([](const DocumentReader& element) { return element.number(); });
}

std::vector<DocumentReader> DocumentReader::elements() const
{
    if (!value_->isArray())
        fail(kindMismatch("an array", *value_));
    std::vector<DocumentReader> result;
    std::size_t index = 0;
    // Null elements get a reader too, unlike null members in `optional`, so indices match the
    // array and a null where a number is expected fails at its own place, such as "beats[1]".
    for (const JSONValue& element : value_->asArray())
        result.emplace_back(element, path_ + "[" + numbers::integer(static_cast<long long>(index++)) + "]");
    return result;
}

std::vector<std::pair<std::string, DocumentReader>> DocumentReader::members() const
{
    expectObject();
    std::vector<std::pair<std::string, DocumentReader>> result;
    for (const auto& [key, member] : value_->asObject())
        result.emplace_back(key, DocumentReader(member, memberPath(path_, key)));
    return result;
}

} // namespace zoetra
