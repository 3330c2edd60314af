#pragma once

#include "app/model/ProjectFileImport.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {

class EditHistory;
class OpenProject;

/// The files the user brings into the open project: a picture for an image
/// field, a font and the art direction's logo.
///
/// Each copies a chosen file into the open project under its own name,
/// written beside its place and renamed into it, and returns its project
/// path. Without a project none; a failed copy leaves the file already in its
/// place as it was, puts its text into the history's error and returns none.
///
/// It keeps no state of its own. Confined to the main thread.
class ProjectFiles {
public:
    ProjectFiles(const OpenProject& openProject, EditHistory& history);

    /// A picture for an image field, into assets/; a file of that name
    /// already there is kept, whatever it holds, and named instead.
    std::optional<std::string> importAsset(const std::filesystem::path& file);
    /// A font file, into assets/fonts/; a file of that name already there is kept.
    std::optional<std::string> importFont(const std::filesystem::path& file);
    /// The art direction's logo, into assets/, replacing a file of its name.
    std::optional<std::string> importLogo(const std::filesystem::path& file);

private:
    std::optional<std::string> importIntoProject(const std::filesystem::path& file, const std::string& folder,
                                                 projectFileImport::OnClash onClash);

    const OpenProject& openProject_;
    EditHistory& history_;
};

} // namespace zoetra
