#pragma once

#include "app/views/stage/KeyboardShortcuts.hpp"
#include "app/views/stage/PreviewStage.hpp"
#include "app/views/strip/SceneStrip.hpp"
#include "app/views/timeline/TimelinePanel.hpp"

namespace zoetra {

class AppModel;

// What the editor's views draw from and act through, of one model: where the
// window and the tests make them. A view given them goes before the session
// whose concerns they are.

/// What the stage draws from and acts through, of `model`.
PreviewStage::Concerns previewStageConcerns(AppModel& model);
/// What the scene strip draws from and acts through, of `model`.
SceneStrip::Concerns sceneStripConcerns(AppModel& model);
/// What the timeline panel and the views in it draw from and act through, of `model`.
TimelinePanel::Concerns timelinePanelConcerns(AppModel& model);
/// What the window's keyboard shortcuts act through, of `model`.
KeyboardShortcuts::Concerns keyboardShortcutConcerns(AppModel& model);

} // namespace zoetra
