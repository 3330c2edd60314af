#include "kit/support/RestorePlan.hpp"

#include "kit/core/Error.hpp"
#include "kit/support/FolderCreation.hpp"

namespace zoetra {
namespace fs = std::filesystem;

namespace {

/// The NUL-separated fields of `text`.
std::vector<std::string_view> fields(std::string_view text)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

Error placingError(const fs::path& path, const std::error_code& error)
{
    return Error("Couldn't restore " + path.string() + ": " + error.message());
}

/// Removes the empty folders from `folder` up to, not including, `root`.
void removeEmptyFolders(fs::path folder, const fs::path& root)
{
    std::error_code error;
    while (folder != root && fs::is_empty(folder, error) && !error) {
        fs::remove(folder, error);
        folder = folder.parent_path();
    }
}

} // namespace

RestorePlan RestorePlan::fromRawDiff(std::string_view raw)
{
    RestorePlan plan;
    const std::vector<std::string_view> pieces = fields(raw);
    // Each change is ":<mode> <mode> <id> <id> <status>" followed by its path.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string_view header = pieces[i];
        const std::string path(pieces[i + 1]);
        const std::size_t status = header.rfind(' ');
        if (!header.starts_with(':') || status == std::string_view::npos || status + 1 >= header.size())
            continue;
        // The version is the diff's first side: a file added since is not in it.
        if (header[status + 1] == 'A')
            plan.removed.push_back(path);
        else
            plan.written.push_back(path);
    }
    return plan;
}

void RestorePlan::apply(const fs::path& root, const fs::path& staging) const
{
    // Removals first: a folder that gives way to a file of the same name must be gone before it comes.
    for (const std::string& path : removed) {
        std::error_code error;
        fs::remove(root / path, error);
        if (error)
            throw placingError(root / path, error);
        removeEmptyFolders((root / path).parent_path(), root);
    }
    for (const std::string& path : written) {
        const fs::path place = root / path;
        createFolders(place.parent_path());
        std::error_code error;
        fs::rename(staging / path, place, error);
        if (error)
            throw placingError(place, error);
    }
}

} // namespace zoetra
