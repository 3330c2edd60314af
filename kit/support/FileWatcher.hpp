#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zoetra {

/// Follows the changes under one project folder and hands the project-relative
/// paths of changed files ("scenes/intro/Title.tsx") to its handler on the main
/// thread. Dropping the watcher stops it.
class FileWatcher {
public:
    using ChangeHandler = std::function<void(std::vector<std::string> paths)>;
    using Factory = std::function<std::unique_ptr<FileWatcher>(std::filesystem::path root, ChangeHandler onChange)>;

    virtual ~FileWatcher() = default;

    /// Starts watching. A folder that cannot be watched is not watched, and no
    /// error is reported.
    virtual void start() = 0;
};

} // namespace zoetra
