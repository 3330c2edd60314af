#pragma once

#include "kit/support/Completion.hpp"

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
    /// Asks for every change made in the folder so far to be handed to the
    /// handler at once, without the usual gathering delay; nothing is handed
    /// over when there is none. Returns at once: the result is done once those
    /// changes have reached the handler (at once when they already have), so a
    /// reader that must see the folder as it is now (an agent's tool call
    /// right after its edit) awaits it. Never waits for the watcher's thread,
    /// so it may be asked from within the handler too.
    virtual Completion<Done> flush() = 0;
    /// Whether every change made in the folder reaches the handler: false
    /// before the start, and when some folder below the root could not be
    /// watched.
    virtual bool seesEveryChange() const = 0;
};

} // namespace zoetra
