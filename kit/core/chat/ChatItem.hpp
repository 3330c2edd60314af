#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

class DocumentReader;

/// One entry of a conversation's chat log: the user's message, a piece of the
/// agent's prose, one tool step, an error, or a closing status line.
struct ChatItem {
    enum class Kind { user, assistant, tool, error, status };

    std::string id; ///< an upper-case UUID, "3F2504E0-4F89-41D3-9A0C-0305E82C3301"
    Kind kind = Kind::user;
    std::string text;
    std::optional<std::string> layer{}; ///< the layer selected when the user wrote the message

    /// A new item under a fresh UUID.
    static ChatItem make(Kind kind, std::string text, std::optional<std::string> layer = std::nullopt);

    /// {"id", "kind", "text"} and "layer" only when there is one.
    JSONValue toJSON() const;
    /// Reads that form; "id" (a UUID in either case, kept in upper case),
    /// "kind" (one of the five names) and "text" are required. Fails with a
    /// `DocumentError` naming the member.
    static ChatItem fromJSON(const DocumentReader& reader);

    friend bool operator==(const ChatItem&, const ChatItem&) = default;
};

/// "user", "assistant", "tool", "error" or "status".
std::string_view kindName(ChatItem::Kind kind);
/// The kind a text names exactly; nothing otherwise.
std::optional<ChatItem::Kind> chatItemKindNamed(std::string_view name);

} // namespace zoetra
