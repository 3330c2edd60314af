#pragma once

#include "app/session/AppModel.hpp"
#include "app/views/timeline/TransportState.hpp"
#include "app/views/timeline/VideoTimeline.hpp"

namespace zoetra::test {

/// What the transport bar's state is read from, of `model`, for a state made without its panel.
inline TransportState::Concerns transportConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .windowState = model.windowState(),
        .playback = model.playback(),
        .layerEdits = model.layerEdits(),
        .beatSnap = model.beatSnap(),
    };
}

/// What the whole video's timeline draws from and acts through, of `model`, for one made without its panel.
inline VideoTimeline::Concerns videoTimelineConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .playback = model.playback(),
        .navigation = model.navigation(),
        .music = model.music(),
        .builds = model.builds(),
    };
}

} // namespace zoetra::test
