#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Animation tab's rules: when a layer is on screen within its scene, the
// beat a time falls on, the scene after a scene, and the tab's texts.
//
//   const motionFacts::Span span = motionFacts::onScreen(layer, scene.duration);
//   motionFacts::beatAt(1.04, {0, 0.5, 1, 1.5})   // 3
//   motionFacts::spanText(span)                   // "0.00–4.00s"
namespace zoetra::motionFacts {

/// Seconds from the scene's start.
struct Span {
    double start = 0;
    double end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

/// The part of the scene the layer is on screen: from its "in" (0 when
/// negative) to its "out" or the scene's end, whichever comes first.
Span onScreen(const ResolvedScene::Layer& layer, double sceneDuration);
/// The 1-based number of the beat that `t` falls on: the nearest beat (the
/// earlier of two equally near ones) when it lies less than 0.06 s away.
std::optional<int> beatAt(double t, const std::vector<double>& beats);
/// The id of the scene after `sceneId` in `scenes`; none for the last or an unknown one.
std::optional<std::string> nextScene(const std::vector<ResolvedScene>& scenes, const std::string& sceneId);

/// "%.2fs".
std::string secondsText(double seconds);
/// "%.2f–%.2fs".
std::string spanText(const Span& span);
/// "Scene motion · %.2fs".
std::string sceneMotionLine(double sceneDuration);
/// "beat N".
std::string beatText(int beat);
/// What the "Motion" section says for a layer without motion settings: one
/// text for the built-in types (and no type), another for the project's own.
std::string_view withoutMotionText(std::string_view layerType);

} // namespace zoetra::motionFacts
