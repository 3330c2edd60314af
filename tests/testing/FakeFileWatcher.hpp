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
        /// How many flushes were asked.
        int flushes = 0;
        /// Whether a flush waits for `answerFlushes` (as the real watcher's
        /// thread answers later); else it answers at once.
        bool flushesWait = false;
        /// The flushes waiting for their answer.
        std::vector<Completion<Done>> waitingFlushes{};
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

    /// Answers the waiting flushes of the newest live, started watcher: reports
    /// what was changed unreported, then marks them done.
    void answerFlushes()
    {
        if (const std::shared_ptr<Watch> watch = current())
            answer(*watch);
    }

private:
    static void answer(Watch& watch)
    {
        for (const Completion<Done>& flush : std::exchange(watch.waitingFlushes, {}))
            flush.resolve({});
        if (!watch.unreported.empty())
            watch.onChange(std::exchange(watch.unreported, {}));
    }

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
        ~Watcher() override
        {
            watch_->alive = false;
            for (const Completion<Done>& flush : std::exchange(watch_->waitingFlushes, {}))
                flush.resolve({});
        }
        void start() override { watch_->started = true; }
        Completion<Done> flush() override
        {
            ++watch_->flushes;
            Completion<Done> flushed;
            watch_->waitingFlushes.push_back(flushed);
            if (!watch_->flushesWait)
                answer(*watch_);
            return flushed;
        }
        bool seesEveryChange() const override { return watch_->started && watch_->seesEveryChange; }

    private:
        std::shared_ptr<Watch> watch_;
    };

    std::shared_ptr<std::vector<std::shared_ptr<Watch>>> record_ =
        std::make_shared<std::vector<std::shared_ptr<Watch>>>();
};

} // namespace zoetra::test
