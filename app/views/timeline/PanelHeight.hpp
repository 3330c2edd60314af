#pragma once

#include <string_view>

namespace zoetra {

class SettingsStore;

/// The timeline panel's height, remembered in the user's settings. A drag of
/// the resize handle keeps it within [120, 520]; a value stored out of that
/// range by other means is used as it is until the next drag.
namespace panelHeight {

inline constexpr std::string_view settingsKey = "timeline.height";
inline constexpr double standard = 236;
inline constexpr double smallest = 120;
inline constexpr double largest = 520;

/// The stored height, or 236 when none (or no usable number) is stored.
double stored(const SettingsStore& settings);
/// The height during a drag that began at `start` and has moved the pointer
/// `translation` down (negative: up, which makes the panel taller).
double dragged(double start, double translation);
/// Remembers the height; a settings file that cannot be written only warns.
void store(SettingsStore& settings, double height);

} // namespace panelHeight
} // namespace zoetra
