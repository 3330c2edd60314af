#pragma once

#include "kit/core/Error.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zoetra {

class JSONValue;

/// A project document (or one value in it) that cannot be read: the path of the
/// failing value in its document ("layers[2].in", empty for the document itself)
/// and what is wrong with it. The description is "<path>: <message>", or the bare
/// message for the document itself.
class DocumentError : public Error {
public:
    DocumentError(std::string path, std::string message);

    const std::string& path() const { return path_; }
    const std::string& message() const { return message_; }

private:
    std::string path_;
    std::string message_;
};

/// Strict reading of one value of a typed document, with its path for errors.
/// The rules shared by every typed document:
///  - members of other names are ignored; an absent or null optional member is absent;
///  - a required member that is absent or null, or any member of the wrong JSON kind,
///    fails the whole document with a `DocumentError` naming the member's path;
///  - integers accept only integral numbers; Booleans only true and false.
class DocumentReader {
public:
    DocumentReader(const JSONValue& value, std::string path);

    const JSONValue& value() const { return *value_; }
    const std::string& path() const { return path_; }

    /// The member `key` of this object; fails when this is not an object or the
    /// member is absent or null.
    DocumentReader required(std::string_view key) const;
    /// The member `key` of this object, or nothing when it is absent or null;
    /// fails when this is not an object.
    std::optional<DocumentReader> optional(std::string_view key) const;

    /// The member `key` read by `read` (a member function such as `&DocumentReader::string`,
    /// or any callable taking a reader), or nothing when it is absent or null.
    template <class Read>
    auto optional(std::string_view key, Read read) const
        -> std::optional<std::remove_cvref_t<std::invoke_result_t<Read, const DocumentReader&>>>
    {
        if (std::optional<DocumentReader> member = optional(key))
            return std::invoke(read, *member);
        return std::nullopt;
    }

    /// This value read as a document type `T` through `T::fromJSON(value, path)`.
    template <class T>
    T as() const
    {
        return T::fromJSON(value(), path());
    }

    std::string string() const;
    double number() const;
    long long integer() const;
    bool boolean() const;
    std::vector<double> doubles() const;
    /// The value itself, of any kind (for free-form values such as layer "props").
    const JSONValue& any() const { return *value_; }
    /// The members of an object, as (key, value) in the order the value keeps them.
    std::vector<std::pair<std::string, DocumentReader>> members() const;
    /// The elements of an array.
    std::vector<DocumentReader> elements() const;

    /// Each element of an array read by `read`.
    template <class Read>
    auto list(Read read) const
    {
        std::vector<std::remove_cvref_t<std::invoke_result_t<Read, const DocumentReader&>>> result;
        for (const DocumentReader& element : elements())
            result.push_back(std::invoke(read, element));
        return result;
    }

    /// Each member of an object read by `read`, by key.
    template <class Read>
    auto map(Read read) const
    {
        std::map<std::string, std::remove_cvref_t<std::invoke_result_t<Read, const DocumentReader&>>> result;
        for (const auto& [key, member] : members())
            result.emplace(key, std::invoke(read, member));
        return result;
    }

    /// The message for a value of the wrong kind: "expected <expected>, found <kind of found>".
    static std::string kindMismatch(std::string_view expected, const JSONValue& found);

    /// Fails with `message` at this value's path.
    [[noreturn]] void fail(std::string message) const;

private:
    void expectObject() const;

    const JSONValue* value_;
    std::string path_;
};

} // namespace zoetra
