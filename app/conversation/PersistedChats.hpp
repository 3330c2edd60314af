#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zoetra {

/// The chat logs and agent conversation ids a project keeps in `.zoetra/chats.json`.
struct PersistedChats {
    std::map<std::string, std::string> sessionIDs;        ///< by scope key
    std::map<std::string, std::vector<ChatItem>> chats;   ///< by scope key, oldest first

    /// The file's place in a project.
    static std::filesystem::path file(const std::filesystem::path& root);

    /// Reads the project's file. The file is outside input: it is read item by
    /// item, so a bad item or entry is skipped and the rest kept; a
    /// conversation id that could pass for an option ("-…") or holds control
    /// characters is dropped, since ids reach agent command lines. A missing
    /// or unreadable file gives empty logs.
    static PersistedChats read(const std::filesystem::path& root);

    friend bool operator==(const PersistedChats&, const PersistedChats&) = default;
};

} // namespace zoetra
