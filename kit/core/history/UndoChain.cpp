#include "kit/core/history/UndoChain.hpp"

#include "kit/core/history/HistoryTexts.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace zoetra::undoChain {
namespace {

bool isRestore(const Checkpoint& checkpoint) { return checkpoint.source == Checkpoint::Source::restore; }

/// Whether the scope's path is gone after the step: its object id is git's
/// null id, all zeros (40 digits, or 64 in a repository of longer ids).
bool removesPath(const Step& step)
{
    return step.state.size() >= 40 && step.state.find_first_not_of('0') == std::string::npos;
}

/// The message of the version a restore went to: its own after the label
/// ("Undo: Moved" went to "Moved").
std::string_view restoredMessage(const Checkpoint& restore)
{
    const std::string_view message = restore.message;
    const std::size_t label = message.find(": ");
    return label == std::string_view::npos ? std::string_view() : message.substr(label + 2);
}

/// The version of `chain` nearest to `current` that `matches`: on a tie, the
/// older one unless the restore was a redo.
std::optional<std::size_t> nearestVersion(const std::vector<const Step*>& chain, std::size_t current,
                                          const Step& restore, const std::function<bool(const Step&)>& matches)
{
    const bool forward = restore.checkpoint.message.starts_with(std::string(historytexts::redo) + ":");
    const auto count = static_cast<std::ptrdiff_t>(chain.size());
    const auto at = static_cast<std::ptrdiff_t>(current);
    for (std::ptrdiff_t distance = 0; distance < count; ++distance) {
        const std::array<std::ptrdiff_t, 2> sides = forward ? std::array{at + distance, at - distance}
                                                            : std::array{at - distance, at + distance};
        for (const std::ptrdiff_t index : sides) {
            if (index >= 0 && index < count && matches(*chain[static_cast<std::size_t>(index)]))
                return static_cast<std::size_t>(index);
        }
    }
    return std::nullopt;
}

/// The version a restore of the chain's own scope went to: the one whose state
/// it brought back, else (files of work in progress left out of it) the one it
/// names.
std::optional<std::size_t> ownRestoreTarget(const std::vector<const Step*>& chain, std::size_t current,
                                            const Step& restore)
{
    if (auto same = nearestVersion(chain, current, restore, [&](const Step& version) { return version.state == restore.state; }))
        return same;
    const std::string_view named = restoredMessage(restore.checkpoint);
    return nearestVersion(chain, current, restore,
                          [&](const Step& version) { return version.checkpoint.message == named; });
}

} // namespace

HistoryPosition replay(const std::vector<Step>& steps, std::string_view scope)
{
    std::vector<const Step*> chain; // oldest first
    std::size_t current = 0;
    for (const Step& step : steps) {
        if (isRestore(step.checkpoint) && !chain.empty()) {
            if (step.checkpoint.scope == scope) {
                if (const auto restored = ownRestoreTarget(chain, current, step)) {
                    current = *restored;
                    continue;
                }
            } else {
                // Another scope's move: the scope stands where its files went, or stays.
                const auto same = nearestVersion(chain, current, step,
                                                 [&](const Step& version) { return version.state == step.state; });
                current = same.value_or(current);
                continue;
            }
        }
        if (!chain.empty())
            chain.resize(current + 1);
        chain.push_back(&step);
        current = chain.size() - 1;
    }
    HistoryPosition position;
    // A scene whose folder is gone has nothing to move along; where it is
    // there, a version without it is none to go to.
    if (!chain.empty() && removesPath(*chain[current]))
        return position;
    for (std::size_t index = chain.size(); index-- > 0;) {
        if (removesPath(*chain[index]))
            continue;
        if (index == current)
            position.current = static_cast<int>(position.versions.size());
        position.versions.push_back(chain[index]->checkpoint);
    }
    return position;
}

} // namespace zoetra::undoChain
