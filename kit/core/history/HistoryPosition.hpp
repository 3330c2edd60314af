#pragma once

#include "kit/core/history/Checkpoint.hpp"

#include <vector>

namespace zoetra {

/// Where a scope stands among its versions.
struct HistoryPosition {
    /// The scope's undo chain, newest first (see `undoChain::replay`).
    std::vector<Checkpoint> versions;
    /// Index into `versions` of the version the scope stands at; 0 is the newest.
    int current = 0;

    bool canUndo() const { return current + 1 < static_cast<int>(versions.size()); }
    bool canRedo() const { return current > 0; }
    friend bool operator==(const HistoryPosition&, const HistoryPosition&) = default;
};

} // namespace zoetra
