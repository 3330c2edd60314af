/*
 * Turns a snapshot of the model's history into plain values that the toolbar and its list can show
 * and compare, without touching a widget.
 */
#include "app/views/history/HistoryControlsPlan.hpp"

#include "app/views/history/RelativeDate.hpp"

#include <algorithm>

namespace zoetra::historyControlsPlan {

Plan plan(const Inputs& inputs)
{
    Plan made;
    made.undoEnabled = inputs.canUndo;
    made.redoEnabled = inputs.canRedo;
    // Undo and redo are copied before this exit, so they hold even without a history; the menu
    // then stays disabled and empty.
    if (!inputs.history)
        return made;
    const auto& versions = inputs.history->versions;
    made.count = versions.size();
    made.menuEnabled = versions.size() >= 2 && !inputs.scopeBusy;
    const std::size_t listed = std::min(versions.size(), listedVersions);
    for (std::size_t index = 0; index < listed; ++index) {
        const Checkpoint& version = versions[index];
        // With `current` at 45, none of the 40 listed entries matches: no checkmark is given and
        // all of them can be chosen.
        const bool current = static_cast<int>(index) == inputs.history->current;
        const Mark mark = current ? Mark::current
                          : version.source == Checkpoint::Source::agent ? Mark::agent
                                                                         : Mark::user;
        made.entries.push_back({version, relativeDate::describe(version.date, inputs.now), mark, !current});
    }
    return made;
}

const char* symbol(Mark mark)
{
    switch (mark) {
    case Mark::current:
        return "checkmark";
    case Mark::agent:
        return "sparkles";
    case Mark::user:
        break;
    }
    return "pencil";
}

} // namespace zoetra::historyControlsPlan
