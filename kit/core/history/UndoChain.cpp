#include "kit/core/history/UndoChain.hpp"

#include "kit/core/history/HistoryTexts.hpp"

#include <array>
#include <cstddef>
#include <optional>

namespace zoetra::undoChain {
namespace {

bool movesScope(const Checkpoint& checkpoint, std::string_view scope)
{
    return checkpoint.source == Checkpoint::Source::restore && checkpoint.scope == scope;
}

/// The version of `chain` nearest to `current` whose state `restore` brought
/// back: on a tie, the older one unless the restore was a redo.
std::optional<std::size_t> restoredVersion(const std::vector<const Step*>& chain, std::size_t current,
                                           const Step& restore)
{
    const bool forward = restore.checkpoint.message.starts_with(std::string(historytexts::redo) + ":");
    const auto count = static_cast<std::ptrdiff_t>(chain.size());
    const auto at = static_cast<std::ptrdiff_t>(current);
    for (std::ptrdiff_t distance = 0; distance < count; ++distance) {
        const std::array<std::ptrdiff_t, 2> sides = forward ? std::array{at + distance, at - distance}
                                                            : std::array{at - distance, at + distance};
        for (const std::ptrdiff_t index : sides) {
            if (index >= 0 && index < count && chain[static_cast<std::size_t>(index)]->state == restore.state)
                return static_cast<std::size_t>(index);
        }
    }
    return std::nullopt;
}

} // namespace

HistoryPosition replay(const std::vector<Step>& steps, std::string_view scope)
{
    std::vector<const Step*> chain; // oldest first
    std::size_t current = 0;
    for (const Step& step : steps) {
        if (movesScope(step.checkpoint, scope)) {
            if (const auto restored = restoredVersion(chain, current, step)) {
                current = *restored;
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
