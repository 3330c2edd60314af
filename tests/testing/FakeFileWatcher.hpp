#pragma once

#include "kit/support/FileWatcher.hpp"

#include <memory>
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
        for (auto watch = record_->rbegin(); watch != record_->rend(); ++watch)
            if ((*watch)->alive && (*watch)->started) {
                (*watch)->onChange(std::move(paths));
                return;
            }
    }

private:
    class Watcher : public FileWatcher {
    public:
        explicit Watcher(std::shared_ptr<Watch> watch) : watch_(std::move(watch)) {}
        ~Watcher() override { watch_->alive = false; }
        void start() override { watch_->started = true; }

    private:
        std::shared_ptr<Watch> watch_;
    };

    std::shared_ptr<std::vector<std::shared_ptr<Watch>>> record_ =
        std::make_shared<std::vector<std::shared_ptr<Watch>>>();
};

} // namespace zoetra::test
