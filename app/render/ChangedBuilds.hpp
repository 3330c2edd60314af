#pragma once

#include "app/render/FrameRenderer.hpp"
#include "kit/support/SceneBuilding.hpp"

#include <memory>

namespace zoetra {

/// A renderer's scene build that builds a scene again only when its last
/// build may be out of date:
///
///     FrameRenderer renderer(1920, 1080, 1, pages, buildingChangesOnly(builder));
///
/// A build is skipped when the scene's last build through this function
/// succeeded, its module is still the one that build wrote, the scene's entry
/// would list the same sources, and every file that build read (and every
/// folder holding one, where a new file could change what an import finds)
/// is as it was. Files read by a build are trusted only when they stood still
/// through the whole build, from before it started, and were last changed
/// before it started: a file changed while the bundler ran makes the next
/// render build again. A failing build is never
/// skipped, so its errors come back every time.
FrameRenderer::SceneBuild buildingChangesOnly(std::shared_ptr<const SceneBuilding> builder);

} // namespace zoetra
