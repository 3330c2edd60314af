#include "app/conversation/GenerationState.hpp"

#include "kit/core/text/Numbers.hpp"

namespace zoetra {

std::string GenerationState::phaseTitle() const
{
    if (std::holds_alternative<System>(phase))
        return "Building the look\u2026";
    if (const auto* scenes = std::get_if<Scenes>(&phase))
        return "Animating scenes " + numbers::integer(scenes->done) + "/" + numbers::integer(scenes->total) + "\u2026";
    return "Checking the cuts\u2026";
}

} // namespace zoetra
