#pragma once

#include "app/model/AppModel.hpp"
#include "app/model/FileChooser.hpp"

#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The board's logo: the file kinds it takes, the copy into the project's
// assets, and the whole choice from the open panel to the art direction.
namespace zoetra::logoFile {

/// SVG, PNG, JPEG, PDF and HEIC, by extension.
const std::vector<std::string>& extensions();
/// The open panel's confirming button.
inline constexpr const char* prompt = "Use Logo";

/// Copies `chosen` into `root`/assets under its own name and returns the
/// project path ("assets/logo.svg"). The copy goes to a temporary file beside
/// the destination that then replaces it, so a failed copy leaves the logo
/// already there untouched; a folder standing at the destination is refused.
/// A file chosen from the project's own assets is not copied. Throws `Error`
/// with the text to show.
std::string copyIntoProject(const std::filesystem::path& chosen, const std::filesystem::path& root);

/// Asks for a logo and makes it the art direction's, keeping the logo's notes.
/// Does nothing without a project or when the panel is cancelled; a failed
/// copy goes to `historyError` and leaves the art direction as it was.
QCoro::Task<void> choose(QPointer<AppModel> model, std::shared_ptr<FileChooser> files);

} // namespace zoetra::logoFile
