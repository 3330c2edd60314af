#pragma once

#include <optional>
#include <string>

namespace zoetra {

/// One entry of a conversation's chat log.
struct ChatItem {
    enum class Kind { user, assistant, tool, error, status };

    std::string id; ///< an upper-case UUID
    Kind kind = Kind::user;
    std::string text;
    std::optional<std::string> layer; ///< the layer selected when the user wrote the message

    friend bool operator==(const ChatItem&, const ChatItem&) = default;
};

} // namespace zoetra
