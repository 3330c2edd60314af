#include "kit/core/history/UndoChain.hpp"

#include "kit/core/history/HistoryTexts.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace zoetra::undoChain {
namespace {

bool isRestore(const Checkpoint& checkpoint) { return checkpoint.source == Checkpoint::Source::restore; }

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
    for (auto version = chain.rbegin(); version != chain.rend(); ++version)
        position.versions.push_back((*version)->checkpoint);
    position.current = chain.empty() ? 0 : static_cast<int>(chain.size() - 1 - current);
    return position;
}

} // namespace zoetra::undoChain
