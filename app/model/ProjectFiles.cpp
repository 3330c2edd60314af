/*
 * Turns the three kinds of import into one guarded copy: each public method picks a folder and a
 * clash rule, and `importIntoProject` finds the open project's root, copies and translates
 * exceptions into the history's error.
 */
#include "app/model/ProjectFiles.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"

namespace zoetra {

using projectFileImport::OnClash;

ProjectFiles::ProjectFiles(const OpenProject& openProject, EditHistory& history) : openProject_(openProject), history_(history) {}

std::optional<std::string> ProjectFiles::importAsset(const std::filesystem::path& file)
{
    return importIntoProject(file, "assets", OnClash::keep);
}

std::optional<std::string> ProjectFiles::importFont(const std::filesystem::path& file)
{
    return importIntoProject(file, "assets/fonts", OnClash::keep);
}

std::optional<std::string> ProjectFiles::importLogo(const std::filesystem::path& file)
{
    return importIntoProject(file, "assets", OnClash::replace);
}

std::optional<std::string> ProjectFiles::importIntoProject(const std::filesystem::path& file,
                                                           const std::string& folder, OnClash onClash)
{
    const std::optional<std::filesystem::path> root = openProject_.root();
    if (!root)
        return std::nullopt;
    try {
        return projectFileImport::copyIn(file, *root, folder, onClash);
    } catch (const std::exception& failure) {
        // The caller gets none here just as it does without a project; the error text is what
        // tells the two apart.
        history_.fail(failure.what());
        return std::nullopt;
    }
}

} // namespace zoetra
