#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zoetra {

/// The chat logs of a project, the agent's conversation id of each scope and
/// the harness id of the agent that holds that conversation, as
/// `.zoetra/chats.json` keeps them, all keyed by scope key:
///
///     {"sessionIDs":{"project":"abc"},
///      "chats":{"project":[{"id":"3F25…","kind":"user","text":"Hi"}],"scene:intro":[]},
///      "sessionAgents":{"project":"codex"}}
///
/// Files written before the agents were kept have no "sessionAgents": their
/// conversation ids are read, and belong to no agent.
///
/// While turns run, the file also names them, with the label of their
/// versions and the project files their programs had written by then, so
/// that a turn the application's stop cut short can be told when it opens again:
///
///     "runningTurns":{"scene:intro":{"label":"Animate it","files":["scenes/intro/Motion.tsx"]}}
///
/// Such a turn, once its chat shows it ended, stays named until its version
/// is recorded, as one of the turns cut short, however the next run ends:
///
///     "cutShortTurns":{"scene:intro":{"label":"Animate it","files":["scenes/intro/Motion.tsx"]}}
struct PersistedChats {
    /// A turn that was running when the file was written.
    struct RunningTurn {
        std::string label;
        /// Files relative to the project.
        std::vector<std::string> files;
        friend bool operator==(const RunningTurn&, const RunningTurn&) = default;
    };

    std::map<std::string, std::string> sessionIDs;
    std::map<std::string, std::vector<ChatItem>> chats;
    std::map<std::string, std::string> sessionAgents{};
    /// By scope key; written only when there are any.
    std::map<std::string, RunningTurn> runningTurns{};
    /// The turns cut short whose chats show their end and whose versions are
    /// not recorded yet, by scope key; written only when there are any.
    std::map<std::string, RunningTurn> cutShortTurns{};

    /// `.zoetra/chats.json` under the project folder `root`.
    static std::filesystem::path location(const std::filesystem::path& root);
    /// Where a file that is not JSON at all is kept when it is read.
    static std::filesystem::path asideLocation(const std::filesystem::path& root);

    /// The compact JSON text; an empty log is an empty array under its key.
    std::string encoded() const;

    friend bool operator==(const PersistedChats&, const PersistedChats&) = default;
};

/// What the project at `root` kept, for the code that opens a project.
///
/// The file comes from outside, so it is read piece by piece: an item that
/// does not decode, a log that is not an array, and a conversation id or agent that is
/// not plain text (not a string, or one that begins with "-" or holds a control
/// character, which an agent's command line could take for an option) are
/// skipped; the rest is kept. A running turn's file that is not a plain path
/// inside the project is skipped. A missing or unreadable file gives nothing. A
/// file that is not a JSON object gives nothing and is moved to
/// `PersistedChats::asideLocation`, so that the next write does not destroy
/// what it held.
PersistedChats readPersistedChats(const std::filesystem::path& root);

} // namespace zoetra
