/*
 * Brings a chosen file into a project folder and hands back the project-relative path that names
 * it. `copyIn` first settles the cases that need no copy, then refuses a folder in the way, and
 * leaves the write itself to `writeProjectFile`.
 */
#include "app/model/ProjectFileImport.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/ProjectFolder.hpp"

namespace zoetra::projectFileImport {
namespace {

namespace fs = std::filesystem;

/// The two paths name the same file (or would, once the destination exists).
bool sameFile(const fs::path& one, const fs::path& other)
{
    std::error_code ignored;
    return fs::weakly_canonical(one, ignored) == fs::weakly_canonical(other, ignored);
}

void makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw Error("Couldn't create " + folder.string() + ": " + error.message());
}

} // namespace

std::string copyIn(const fs::path& chosen, const fs::path& root, const std::string& folder, OnClash onClash)
{
    // Empty for a path that ends in a separator; such a path is refused before any folder is made
    // for it.
    const fs::path name = chosen.filename();
    const fs::path destinationFolder = root / folder;
    const fs::path destination = destinationFolder / name;
    const std::string named = folder + "/" + name.string();
    if (name.empty())
        throw Error("Couldn't copy " + chosen.string() + ": it names no file.");
    makeFolder(destinationFolder);
    if (sameFile(chosen, destination))
        return named;
    std::error_code ignored;
    // Looks at a link itself, not its target, so a dangling link counts as present and stays under
    // `keep`.
    const fs::file_status present = fs::symlink_status(destination, ignored);
    if (onClash == OnClash::keep && fs::exists(present))
        return named;
    // The temporary copy's rename cannot replace a folder; said plainly here.
    if (fs::is_directory(present))
        throw Error("Couldn't copy " + name.string() + ": " + destination.string() + " is a folder.");
    // `chosen` is read before the write begins, so a failed read leaves the destination untouched.
    writeProjectFile(root, fs::path(folder) / name, readDocumentFile(chosen), ProjectFolder::Missing::create);
    return named;
}

} // namespace zoetra::projectFileImport
