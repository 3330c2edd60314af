#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The scene inspector's texts and its one rule: the scene's kind line, its
// length, and how a value of the "Beats" field becomes a change of the
// scene's length.
//
//   sceneFacts::layerCount(1)            // "Scene · 1 layer"
//   sceneFacts::lengthText(3.5)          // "3.50s"
//   edits.changeSceneLength(*sceneFacts::lengthChange(12.7, current));   // to 12 beats
namespace zoetra::sceneFacts {

/// The "Beats" field's range: a scene lasts 1 to 256 beats.
constexpr double fewestBeats = 1;
constexpr double mostBeats = 256;

/// "Scene · " and the count with "layer", plural unless exactly one.
std::string layerCount(std::size_t layers);
/// Seconds with two decimals and "s".
std::string lengthText(double seconds);
/// The change in beats that makes the scene `delivered` beats long, cut to a
/// whole number within 1 … 256; none when it is already that long.
std::optional<long long> lengthChange(double delivered, long long currentBeats);

} // namespace zoetra::sceneFacts
