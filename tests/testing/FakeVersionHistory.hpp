#pragma once

#include "kit/core/Error.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/VersionHistory.hpp"

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace zoetra::test {

/// A history the test answers by hand: every position request waits until
/// the test calls `answer` (or `fail`) for it, so that answers can come late
/// and out of order. Checkpoints are recorded; undo, redo and restore answer
/// with what the test set.
class FakeVersionHistory : public VersionHistory {
public:
    struct PositionRequest {
        std::string scope;
        Completion<Position> reply;
    };
    struct Recorded {
        std::string message;
        Checkpoint::Source source;
        std::optional<std::string> scope;
        /// The scopes of the running turns left out.
        std::vector<std::string> inProgress;
        /// The files of running turns left out, and the author's files taken in.
        std::vector<std::string> filesLeftOut;
        std::vector<std::string> takenIn;
        /// Whether it takes in `takenIn` alone.
        bool onlyTakenIn = false;
        /// The files recorded with given bytes.
        std::map<std::string, std::string> contents{};
    };

    explicit FakeVersionHistory(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const override { return root_; }
    QCoro::Task<> prepare() override
    {
        ++prepared;
        onPrepare();
        if (failPrepare)
            throw Error(*failPrepare);
        co_return;
    }
    QCoro::Task<std::optional<Checkpoint>> checkpoint(std::string message, Checkpoint::Source source,
                                                      std::optional<std::string> scope, bool,
                                                      WorkInProgress inProgress) override
    {
        onCheckpoint();
        if (checkpointsWait)
            co_await *checkpointsWait;
        if (failCheckpoints)
            throw Error(*failCheckpoints);
        checkpoints.push_back({message, source, scope, std::move(inProgress.scopes), std::move(inProgress.files),
                               std::move(inProgress.takenIn), inProgress.onlyTakenIn, std::move(inProgress.contents)});
        co_return Checkpoint{"c" + std::to_string(checkpoints.size()), message, {}, source, scope};
    }
    QCoro::Task<Position> position(std::string scope) override
    {
        PositionRequest request{scope, {}};
        positionRequests.push_back(request);
        co_return co_await request.reply;
    }
    QCoro::Task<std::optional<Checkpoint>> undo(std::string scope, WorkInProgress inProgress) override
    {
        moves.push_back("undo " + scope + leavingOut(inProgress));
        placeFiles();
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<Checkpoint>> redo(std::string scope, WorkInProgress inProgress) override
    {
        moves.push_back("redo " + scope + leavingOut(inProgress));
        placeFiles();
        co_return std::nullopt;
    }
    QCoro::Task<Checkpoint> restore(std::string scope, Checkpoint target, std::string label,
                                    WorkInProgress inProgress) override
    {
        moves.push_back("restore " + scope + " " + label + leavingOut(inProgress));
        restored.push_back(target.id);
        placeFiles();
        co_return target;
    }
    QCoro::Task<std::vector<std::string>> changedFiles(std::string id) override { co_return changed[id]; }
    void whenFilesPlaced(std::function<void()> placed) override { filesPlaced = std::move(placed); }

    /// Answers the oldest unanswered position request.
    void answer(Position position) { takeOldest().reply.resolve(std::move(position)); }
    void fail(const std::string& message) { takeOldest().reply.fail(std::make_exception_ptr(Error(message))); }
    std::size_t waiting() const
    {
        std::size_t count = 0;
        for (const auto& request : positionRequests)
            count += request.reply.isDone() ? 0 : 1;
        return count;
    }

    /// A position with `count` versions standing at `current`.
    static Position positionOf(int count, int current)
    {
        Position position;
        for (int i = 0; i < count; ++i)
            position.versions.push_back(Checkpoint{"v" + std::to_string(i), "Version " + std::to_string(i), {}, {}, {}});
        position.current = current;
        return position;
    }

    int prepared = 0;
    std::optional<std::string> failPrepare;
    /// The failure of every checkpoint while set.
    std::optional<std::string> failCheckpoints;
    /// While set, every checkpoint waits for it before it records anything.
    std::optional<Completion<Done>> checkpointsWait;
    std::function<void()> onPrepare = [] {};
    /// Runs as a checkpoint looks at the folder.
    std::function<void()> onCheckpoint = [] {};
    /// Runs as a move writes its files, before they are placed.
    std::function<void()> onMove = [] {};
    /// What the history's holder asked to hear when a move's files are in place.
    std::function<void()> filesPlaced;
    std::vector<PositionRequest> positionRequests;
    std::vector<Recorded> checkpoints;
    std::vector<std::string> moves;
    /// The ids of the checkpoints restored, in order.
    std::vector<std::string> restored;
    std::map<std::string, std::vector<std::string>> changed;

private:
    /// " leaving out a, b" for the scopes and files at work; nothing without any.
    void placeFiles()
    {
        onMove();
        if (filesPlaced)
            filesPlaced();
    }
    static std::string leavingOut(const WorkInProgress& inProgress)
    {
        std::string text;
        for (const auto* list : {&inProgress.scopes, &inProgress.files})
            for (const std::string& part : *list)
                text += (text.empty() ? " leaving out " : ", ") + part;
        return text + (inProgress.folderRecorded ? " (folder recorded)" : "");
    }

    PositionRequest& takeOldest()
    {
        for (auto& request : positionRequests)
            if (!request.reply.isDone())
                return request;
        throw Error("no position request is waiting");
    }

    std::filesystem::path root_;
};

} // namespace zoetra::test
