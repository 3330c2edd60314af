#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {

class WriteTrace;

/// Who wrote each project file that changed while agent turns ran, by the
/// evidence at hand, so that every change goes to the version of its author
/// and none to another's.
///
/// The evidence, strongest first:
///  1. a claim: the turn's programs wrote the file (their write trace, taken
///     from the programs' calls rather than from what the agent says, though
///     a program that means to can hide a write from it), or its agent
///     reported it;
///  2. the folder: the file lies in scenes/<id>/ while that scene's turn runs;
///  3. a sighting: the folder saw the file change while certain turns ran.
/// A file's authors are its claimants when it has any, else the scene turn
/// whose folder holds it, else the turns that ran when it was seen. A file
/// with several authors belongs to no single one of them.
///
/// A turn's programs may go on writing once it has ended (a job its agent
/// left running in the background, until the application ends): what they
/// write, new files and rewrites of files a version already holds, is still
/// that turn's. Each turn's trace is followed until every process of its tree
/// has ended, whatever later turns of its scope do; an ended turn is let go
/// once its tree has ended and versions hold all it wrote.
///
/// What a turn's programs write is read once from its trace, so that asking
/// for the authors costs what the evidence gathered since the last ask costs,
/// and a copy of the map of files; nothing here looks at the disk for a file
/// (a claimed folder is left to the version that names it, see
/// `VersionFileCheck`).
///
/// Evidence gathered before a version is forgotten for the files that version
/// holds. Files are relative to the project; those the history never keeps
/// (`historyExclusions`: ".zoetra/", "node_modules/", ".git/", ".DS_Store")
/// are left aside. Confined to the main thread; the traces fill on threads of
/// their own and are read when asked.
class ChangeAuthors {
public:
    /// The folder of the open project; none without one.
    using ProjectRoot = std::function<std::optional<std::filesystem::path>()>;
    /// Files and the scope keys of the running turns that may have written them.
    using Authors = std::map<std::string, std::set<std::string>>;

    explicit ChangeAuthors(ProjectRoot projectRoot);
    /// Ends every trace followed: what those programs write is nobody's evidence any longer.
    ~ChangeAuthors();
    ChangeAuthors(const ChangeAuthors&) = delete;
    ChangeAuthors& operator=(const ChangeAuthors&) = delete;

    /// A turn starts in `scopeKey`; its versions are named `label`.
    void begin(const std::string& scopeKey, std::string label);
    /// The turn of `scopeKey` has ended: what the folder saw goes, while what
    /// its programs write from now on is still its own.
    void end(const std::string& scopeKey);
    /// Reads what the programs of the turn of `scopeKey` write from `writes`; null: nothing.
    void follow(const std::string& scopeKey, std::shared_ptr<WriteTrace> writes);
    /// The agent of the turn of `scopeKey` says it wrote `file` (absolute, or relative to the project).
    void claim(const std::string& scopeKey, const std::filesystem::path& file);
    /// The folder saw `files` change; nothing while no turn runs.
    void sight(const std::set<std::string>& files);

    /// The labels of the running turns and of the ended ones still followed, by scope key.
    std::map<std::string, std::string> labels() const;
    /// Whether the programs of an ended turn are still followed, or what they wrote is not yet in a version.
    bool followsEndedTurns() const { return !ended_.empty(); }
    /// Whether the programs of an ended turn wrote a file no version holds yet, as known now.
    bool endedTurnsWrote();
    /// The authors of every file with evidence, as known now.
    Authors authors();
    /// The files whose one author is the turn of one of `scopeKeys`, by scope
    /// key, in no particular order: what `authors` tells of them, for the chat
    /// log's snapshot of the running turns, without building the whole map.
    std::map<std::string, std::vector<std::string>> soleFiles(const std::set<std::string>& scopeKeys);
    /// Marks the evidence gathered so far, for `forget`.
    std::uint64_t stamp() const { return stamp_; }
    /// Forgets the evidence of `files` gathered up to `stamp`: a version holds them now.
    void forget(const std::set<std::string>& files, std::uint64_t stamp);

private:
    struct Turn {
        std::string label;
        std::shared_ptr<WriteTrace> writes{};
        /// How much of `writes` has been read.
        std::size_t read = 0;
        /// The files claimed, each with the stamp of its latest claim.
        std::map<std::string, std::uint64_t> claims{};
    };
    struct Sighting {
        std::set<std::string> turns;
        std::uint64_t stamp = 0;
    };

    /// The open project's folder as given and with its links resolved; none without a project.
    std::vector<std::filesystem::path> roots() const;
    /// The form of `file` relative to the project in `roots`, unless it lies
    /// outside or the history never keeps it.
    static std::optional<std::string> inProject(const std::filesystem::path& file,
                                                const std::vector<std::filesystem::path>& roots);
    void readWrites();
    void readWrites(Turn& turn, const std::vector<std::filesystem::path>& project);
    /// Ends the trace of `turn`, whose programs are followed no longer.
    static void stopFollowing(Turn& turn);
    /// Calls `visit` with the scope key of each running turn and ended turn followed, and the turn.
    template <typename Visit>
    void forEachTurn(Visit visit)
    {
        for (auto& [scopeKey, turn] : turns_)
            visit(scopeKey, turn);
        for (auto& [scopeKey, turn] : ended_)
            visit(scopeKey, turn);
    }
    /// Lets go of the ended turns whose trees have ended and whose claims versions hold.
    void dropSpentTurns();
    /// The scope key of the running scene turn whose folder holds `file`.
    std::optional<std::string> folderTurn(const std::string& file) const;

    ProjectRoot projectRoot_;
    std::map<std::string, Turn> turns_;
    /// The ended turns still followed or with claims, by scope, each scope's oldest first.
    std::multimap<std::string, Turn> ended_;
    std::map<std::string, Sighting> sightings_;
    std::uint64_t stamp_ = 0;
};

} // namespace zoetra
