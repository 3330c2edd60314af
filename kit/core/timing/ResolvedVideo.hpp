#pragma once

#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/TimingIssue.hpp"

#include <vector>

namespace zoetra {

/// The whole project expressed in seconds: its scenes in timeline order, the
/// whole-video layers (video time, `global` true), the video's length and every
/// timing problem found, in the order found. Built by `TimingResolver`.
struct ResolvedVideo {
    std::vector<ResolvedScene> scenes;
    std::vector<ResolvedScene::Layer> layers;
    double duration = 0; ///< the scene lengths less every transition overlap
    std::vector<TimingIssue> issues;

    /// The scenes playing at video time `t`: start − 1e-9 ≤ t < start + duration.
    /// Two during a transition (the outgoing one first), none outside the video.
    std::vector<const ResolvedScene*> scenesAt(double t) const;

    /// Reads the JSON form ("scenes", "layers", "duration", "issues").
    static ResolvedVideo fromJSON(const JSONValue& value, const std::string& path = {});
    /// Fails with `JSONValue::EncodeError` when encoded if a time is not finite.
    JSONValue toJSON() const;

    friend bool operator==(const ResolvedVideo&, const ResolvedVideo&) = default;
};

} // namespace zoetra
