#include "app/model/AppModel.hpp"

namespace zoetra {

using projectFileImport::OnClash;

std::optional<std::string> AppModel::importAsset(const std::filesystem::path& file)
{
    return importIntoProject(file, "assets", OnClash::keep);
}

std::optional<std::string> AppModel::importFont(const std::filesystem::path& file)
{
    return importIntoProject(file, "assets/fonts", OnClash::keep);
}

std::optional<std::string> AppModel::importLogo(const std::filesystem::path& file)
{
    return importIntoProject(file, "assets", OnClash::replace);
}

std::optional<std::string> AppModel::importIntoProject(const std::filesystem::path& file, const std::string& folder,
                                                       OnClash onClash)
{
    if (!timing_.project())
        return std::nullopt;
    try {
        return projectFileImport::copyIn(file, timing_.project()->root, folder, onClash);
    } catch (const std::exception& failure) {
        editHistory_.fail(failure.what());
        return std::nullopt;
    }
}

} // namespace zoetra
