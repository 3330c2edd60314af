#pragma once

#include "app/model/FileChooser.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The board's logo: the file kinds it takes, and the whole choice from the
// open panel to the art direction.
namespace zoetra {
class ProjectArtDirection;
class ProjectFiles;
class OpenProject;
} // namespace zoetra

namespace zoetra::logoFile {

/// What the choice reads and writes: the model's concerns, which live and go together.
struct Concerns {
    const OpenProject& openProject;
    ProjectFiles& projectFiles;
    ProjectArtDirection& artDirection;
};

/// SVG, PNG, JPEG, PDF and HEIC, by extension.
const std::vector<std::string>& extensions();
/// The open panel's confirming button.
inline constexpr const char* prompt = "Use Logo";

/// Asks for a logo, imports it into the project's assets and makes it the art
/// direction's, keeping the logo's notes. Does nothing without a project, when
/// the panel is cancelled, or when the concerns went while it was open; a
/// failed import goes to the history's error and leaves the art direction as it was.
QCoro::Task<void> choose(Concerns concerns, std::shared_ptr<FileChooser> files);

} // namespace zoetra::logoFile
