#pragma once

#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/documents/TimeSpan.hpp"
#include "kit/core/documents/Timeline.hpp"
#include "kit/core/editing/EditError.hpp"
#include "kit/core/project/Project.hpp"

#include <optional>
#include <string>
#include <string_view>

// The edits of a project's list of scenes: adding, duplicating, deleting and
// moving scenes, and setting the transition out of a scene. The scene order is
// the "scenes" array of `timeline.json`, the transitions its "transitions"
// object; both are rewritten through the order-preserving document, so every
// other member keeps its value and place, and the file is always rewritten in
// the program's layout. Checks (is the scene in the project, is it the last
// one) are made against the order of the loaded `project`; the edit itself is
// applied to the file as it is now. Each edit returns the documents it wrote
// and deleted. Nothing is kept between calls.
namespace zoetra::ProjectEditor {

/// A scene an edit added: its id, and what the edit wrote (its document and the timeline).
struct NewScene {
    std::string id;
    DocumentChanges written;
};

/// "<prefix>-<n>", n counting up from the number of scenes plus one, skipping
/// ids in the loaded order and names that exist under `scenes/`.
std::string nextSceneID(const Project& project, std::string_view prefix);

/// Creates `scenes/<new id>/scene.json` ({"id", "name", "duration",
/// "background" when given, "layers": [], "cues": {}}) and inserts the id into
/// the order at `after` + 1 (−1 puts it first), or at the end when `after` is
/// absent or past the end. The new id is `id` when given, which must be a
/// safe folder name that no scene uses yet (else `Error`, and nothing is
/// written), otherwise the next free "scene-<n>".
NewScene addScene(const Project& project, const std::string& name, const TimeSpan& duration,
                  const std::optional<std::string>& background = std::nullopt,
                  std::optional<long long> after = std::nullopt, const std::optional<std::string>& id = std::nullopt);

/// Copies the scene's whole folder to a new id, names the copy "<name> copy"
/// (or "<old id> copy") and inserts it right after the original.
NewScene duplicateScene(const std::string& id, const Project& project);

/// Removes the id from the order (every entry of it), then deletes the scene's
/// folder (a failure there is ignored). Fails with `lastScene` when the loaded
/// order holds fewer than two scenes.
DocumentChanges deleteScene(const std::string& id, const Project& project);

/// Moves the scene to `index`, an index into the order without it, clamped.
DocumentChanges moveScene(const std::string& id, long long index, const Project& project);

/// Sets (or, with none, removes) the transition out of the scene; "transitions"
/// is removed altogether when it ends up empty.
DocumentChanges setTransition(const std::string& id, const std::optional<Timeline::Transition>& transition,
                              const Project& project);

} // namespace zoetra::ProjectEditor
