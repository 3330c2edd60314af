/*
 * Reads, limits and saves the panel's height; only a drag is clamped, not a stored value.
 */
#include "app/views/timeline/PanelHeight.hpp"

#include "kit/support/SettingsStore.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::panelHeight {

double stored(const SettingsStore& settings)
{
    const std::optional<double> height = settings.number(std::string(settingsKey));
    return height && std::isfinite(*height) ? *height : standard;
}

double dragged(double start, double translation)
{
    // Pointer y grows downwards, hence the minus: from 236, a movement of -100 gives 336.
    return std::clamp(start - translation, smallest, largest);
}

void store(SettingsStore& settings, double height) { storeSetting(settings, std::string(settingsKey), height); }

} // namespace zoetra::panelHeight
