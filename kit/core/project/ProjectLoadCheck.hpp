#pragma once

#include "kit/core/project/Project.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Whether a project would load from a given set of its documents, before they
// are on disk: a step through the history checks the project it would leave.
// The checks are those of `Project::load`, on bytes instead of files.
namespace zoetra::projectLoadCheck {

/// Project documents by their path in the project folder ("timeline.json",
/// "scenes/intro/scene.json"), each with its bytes, or none when nothing is there.
using Documents = std::map<std::string, std::optional<std::string>>;

/// The load's failure for a scene id of the timeline that is not a plain
/// folder name (`Project::load` fails with it too).
ProjectError unsafeSceneId(std::string sceneId);

/// What follows a document's path when it is not there.
inline constexpr const char* missing = " is missing";

/// The documents a load of the project reads, as far as `known` tells:
/// timeline.json and audio.json and, once timeline.json is known, the scene
/// documents it lists under a plain folder name.
std::vector<std::string> documentsRead(const Documents& known);

/// Why the project of `documents` would not load, in the load's own words
/// ("<file>: <reason>") or "<file> is missing"; none when it would. A document
/// that is not among them counts as missing; audio.json may be missing.
std::optional<std::string> problem(const Documents& documents);

} // namespace zoetra::projectLoadCheck
