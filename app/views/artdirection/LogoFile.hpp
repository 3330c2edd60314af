#pragma once

#include "app/model/AppModel.hpp"
#include "app/model/FileChooser.hpp"

#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The board's logo: the file kinds it takes, and the whole choice from the
// open panel to the art direction.
namespace zoetra::logoFile {

/// SVG, PNG, JPEG, PDF and HEIC, by extension.
const std::vector<std::string>& extensions();
/// The open panel's confirming button.
inline constexpr const char* prompt = "Use Logo";

/// Asks for a logo, has the model import it into the project's assets and
/// makes it the art direction's, keeping the logo's notes. Does nothing
/// without a project or when the panel is cancelled; a failed import goes to
/// the history's error and leaves the art direction as it was.
QCoro::Task<void> choose(QPointer<AppModel> model, std::shared_ptr<FileChooser> files);

} // namespace zoetra::logoFile
