#pragma once

#include "kit/support/FileWatcher.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace zoetra::test {

/// Watchers that see nothing by themselves: the test delivers the changes.
/// The record outlives the watchers, so a test can see that one was dropped.
class FakeFileWatchers {
public:
    struct Watch {
        std::filesystem::path root;
        FileWatcher::ChangeHandler onChange;
        bool started = false;
        bool alive = true;
        /// Whether it vouches for every change it is handed; a test grants it.
        bool seesEveryChange = false;
        /// Changes made but not reported yet: the next flush reports them.
        std::vector<std::string> unreported{};
    };

    FileWatcher::Factory factory()
    {
        return [record = record_](std::filesystem::path root, FileWatcher::ChangeHandler onChange) {
            record->push_back(std::make_shared<Watch>(Watch{std::move(root), std::move(onChange)}));
            return std::make_unique<Watcher>(record->back());
        };
    }

    const std::vector<std::shared_ptr<Watch>>& watches() const { return *record_; }

    /// Hands `paths` to the newest live, started watcher.
    void deliver(std::vector<std::string> paths)
    {
        if (const std::shared_ptr<Watch> watch = current())
            watch->onChange(std::move(paths));
    }

    /// Notes `paths` as changed in the folder of the newest live, started
    /// watcher, which reports them only when it is flushed (as a change the
    /// system has seen but whose report is still being gathered).
    void changeUnreported(const std::vector<std::string>& paths)
    {
        if (const std::shared_ptr<Watch> watch = current())
            watch->unreported.insert(watch->unreported.end(), paths.begin(), paths.end());
    }

private:
    std::shared_ptr<Watch> current() const
    {
        for (auto watch = record_->rbegin(); watch != record_->rend(); ++watch)
            if ((*watch)->alive && (*watch)->started)
                return *watch;
        return nullptr;
    }

    class Watcher : public FileWatcher {
    public:
        explicit Watcher(std::shared_ptr<Watch> watch) : watch_(std::move(watch)) {}
        ~Watcher() override { watch_->alive = false; }
        void start() override { watch_->started = true; }
        void flush() override
        {
            if (!watch_->unreported.empty())
                watch_->onChange(std::exchange(watch_->unreported, {}));
        }
        bool seesEveryChange() const override { return watch_->started && watch_->seesEveryChange; }

    private:
        std::shared_ptr<Watch> watch_;
    };

    std::shared_ptr<std::vector<std::shared_ptr<Watch>>> record_ =
        std::make_shared<std::vector<std::shared_ptr<Watch>>>();
};

} // namespace zoetra::test
