#pragma once

#include "kit/support/VersionHistory.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the toolbar's history controls show and allow, from the model's
// history position of the scope on screen: Undo, Redo and the "Versions"
// menu with its count and entries.
namespace zoetra::historyControlsPlan {

/// The menu lists this many of the newest versions.
constexpr std::size_t listedVersions = 40;

/// The icon of a menu entry.
enum class Mark { current, agent, user };

struct Entry {
    Checkpoint checkpoint;
    /// The checkpoint's date relative to now, in full words.
    std::string when;
    Mark mark = Mark::user;
    /// False for the version the files are at now: choosing it would change nothing.
    bool enabled = true;
    /// What identifies the entry in a list of them.
    const std::string& key() const { return checkpoint.id; }
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Inputs {
    std::optional<VersionHistory::Position> history;
    bool canUndo = false;
    bool canRedo = false;
    /// The scope on screen runs an agent turn.
    bool scopeBusy = false;
    std::chrono::system_clock::time_point now;
};

struct Plan {
    bool undoEnabled = false;
    bool redoEnabled = false;
    bool menuEnabled = false;
    /// Every version of the scope, listed or not; 0 without a history.
    std::size_t count = 0;
    /// The newest versions first, at most `listedVersions`.
    std::vector<Entry> entries;
    friend bool operator==(const Plan&, const Plan&) = default;
};

Plan plan(const Inputs& inputs);

/// The symbol name of a mark: "checkmark", "sparkles" or "pencil".
const char* symbol(Mark mark);

} // namespace zoetra::historyControlsPlan
