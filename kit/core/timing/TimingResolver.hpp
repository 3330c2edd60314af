#pragma once

#include "kit/core/documents/SceneDocument.hpp"
#include "kit/core/documents/Timeline.hpp"
#include "kit/core/timing/BeatGrid.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zoetra {

/// Turns a project's timeline and scene documents into seconds: places the
/// scenes one after another with their transitions overlapping, resolves each
/// scene's length, cues and layer windows against the beat grid, the markers and
/// the scene's own cues, resolves the whole-video layers and places them into the
/// scenes they overlap, and cuts the grid into each scene. Resolution never
/// fails: every problem becomes a `TimingIssue` and a substitute value (0 for a
/// time that cannot be resolved).
///
/// From the timeline only the frame (fps, width, height), the transitions and the
/// whole-video layers are read; the scene order is the list passed in.
class TimingResolver {
public:
    /// The scene id under which the whole-video layers are resolved and reported.
    static constexpr std::string_view videoScope = "video";

    TimingResolver(Timeline timeline, BeatGrid grid, std::map<std::string, double> markers);

    const Timeline& timeline() const { return timeline_; }
    const BeatGrid& grid() const { return grid_; }
    /// Named moments of the music, video seconds.
    const std::map<std::string, double>& markers() const { return markers_; }

    /// The whole resolution of these scene documents, in this order.
    ResolvedVideo resolveVideo(const std::vector<SceneDocument>& documents) const;
    /// The scenes and issues of `resolveVideo`.
    std::pair<std::vector<ResolvedScene>, std::vector<TimingIssue>> resolve(const std::vector<SceneDocument>& documents) const;

private:
    Timeline timeline_;
    BeatGrid grid_;
    std::map<std::string, double> markers_;
};

} // namespace zoetra
