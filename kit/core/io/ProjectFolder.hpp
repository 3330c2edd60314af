#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zoetra {

/// A folder inside a project, held open by its descriptor: opened from the
/// project's root one part at a time, never through a link. What is done
/// relative to it (a file written, renamed or removed) lands in that folder,
/// whatever the folders on the way by path have become meanwhile: a folder
/// swapped for a link after the check still cannot lead a write out of the
/// project, since the kernel holds the check and the write as one step.
///
///     writeProjectFile(root, "scenes/intro/scene.json", text);
///
/// The root itself is taken as given (links on the way to it are the user's).
/// A part that is a link, "." or "..", or an absolute path, is refused with
/// `FileWriteError`: "Couldn't write <relative>: <part> is a link, not a
/// folder inside the project".
class ProjectFolder {
public:
    /// Whether missing folders on the way are made.
    enum class Missing { refuse, create };

    /// The folder `folder` (relative to `root`; empty: the root itself). `shown`
    /// names the file the folder is opened for, in the errors.
    static ProjectFolder open(const std::filesystem::path& root, const std::filesystem::path& folder,
                              Missing missing, const std::filesystem::path& shown);

    ProjectFolder(ProjectFolder&& other) noexcept;
    ProjectFolder& operator=(ProjectFolder&& other) noexcept;
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;
    ~ProjectFolder();

    int descriptor() const { return descriptor_; }

    /// Throws `FileWriteError` (naming `shown`) when `name` in this folder is a
    /// link: "<relative> is a link, not a file inside the project".
    void refuseLinkNamed(std::string_view name, const std::filesystem::path& shown) const;

private:
    explicit ProjectFolder(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

/// Writes `bytes` to the project file `relative` under `root` atomically
/// (`writeFileAtomicallyIn`), in its folder opened as a `ProjectFolder`: a
/// file or a folder on the way that is a link is refused and nothing is
/// written. The program's own writes of the project's documents go this
/// way; the files it copies or renders into the project, the history's
/// restores and what the agents' programs write do not.
void writeProjectFile(const std::filesystem::path& root, const std::filesystem::path& relative, std::string_view bytes,
                      ProjectFolder::Missing missing = ProjectFolder::Missing::refuse,
                      std::optional<std::filesystem::perms> mode = std::nullopt);

} // namespace zoetra
