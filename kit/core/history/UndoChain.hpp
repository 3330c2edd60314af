#pragma once

#include "kit/core/history/Checkpoint.hpp"
#include "kit/core/history/HistoryPosition.hpp"

#include <string>
#include <string_view>
#include <vector>

// The undo chain of one scope, read back from its history as an editor keeps
// its undo stack: every change of the scope's files is pushed on top of the
// version the scope stands at, dropping the versions above it (the redo
// branch); an undo, redo or restore moves along the chain and is itself no
// version of any chain. The chain needs nothing but the commits, so histories
// keep working whatever build wrote them.
namespace zoetra::undoChain {

/// One commit that touched a scope's path, and what the path holds after it.
struct Step {
    Checkpoint checkpoint;
    /// The git object id of the scope's path after the commit (a tree; all
    /// zeros when the commit removed the path).
    std::string state;
};

/// Where `scope` stands after `steps` (oldest first). A restore checkpoint of
/// `scope` moves to the nearest version with the state it restored ("Undo"
/// looks back first, "Redo" forward), or, when none has it (files of work in
/// progress were left out), to the nearest version it names. A restore of
/// another scope moves to the nearest version with the state it left, and
/// else leaves the scope where it stands: it is that scope's move, not a change
/// of this one. Any other step is a change. A restore of `scope` that matches
/// no version (one made by an older build to a version no longer on the
/// chain) is a change too, so the chain ends at what the files hold.
///
/// A version after which the scope's path is gone (a scene deleted) is left
/// out of the chain shown: an undo or redo of a scene never removes its
/// folder, which the project's scene list may still name. A scope that stands
/// at such a version (its folder is gone) has no versions at all.
HistoryPosition replay(const std::vector<Step>& steps, std::string_view scope);

} // namespace zoetra::undoChain
