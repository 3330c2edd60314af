#pragma once

#include "kit/core/timing/LayerRef.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zoetra {

/// What the live preview should show, made from the model on every change:
/// one scene at its playhead, or, when `video` is present, the whole video at
/// its time.
struct PreviewState {
    /// The whole video, the build counter of each of its scenes, and the video time.
    struct Video {
        ResolvedVideo video;
        std::map<std::string, int> versions;
        double time = 0;
    };

    std::optional<ResolvedScene> scene; ///< the scene shown in scene mode
    int buildVersion = 0;               ///< the scene's build counter
    bool buildSucceeded = false;        ///< whether the scene's last build succeeded
    double playhead = 0;                ///< scene time, seconds
    std::optional<std::filesystem::path> projectRoot;
    std::optional<LayerRef> selectedLayer;
    std::optional<Video> video;
};

} // namespace zoetra
