/*
 * Reports a failed folder creation as an `Error` that carries the path and the system's reason.
 */
#include "kit/support/FolderCreation.hpp"

#include "kit/core/Error.hpp"

namespace zoetra {

void createFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw Error("Couldn't create " + folder.string() + ": " + error.message());
}

} // namespace zoetra
