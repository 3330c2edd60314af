#pragma once

#include "app/model/ChangeAuthors.hpp"
#include "kit/core/history/Checkpoint.hpp"
#include "kit/support/WorkInProgress.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// Which changed files go into which version, decided from what is known at
/// the moment a version is made; no file is read and nothing is recorded here.
///
/// Each change goes to the version of whoever made it: a person's version
/// takes the person's pending edits and leaves out the scenes of the running
/// turns and every file a turn wrote; a turn's version takes the files it
/// alone wrote; files several turns may have written make a version of their
/// own; what the programs of a turn that has ended still wrote (a job left
/// running in the background) is that turn's, in a version of its own.
///
///     const VersionPlan plan{pending, authors.authors(), busyScopes, authors.labels()};
///     for (const VersionPlan::Version& version : plan.afterTurn("scene:intro", "Make it blue"))
///         co_await history->checkpoint(version.message, version.source, version.scope, false, version.work);
struct VersionPlan {
    /// A person's edit of a file not yet recorded.
    struct PendingEdit {
        /// The bytes the edit wrote, when known.
        std::optional<std::string> written;
        /// What the file holds now; none when it is absent or unreadable.
        std::optional<std::string> now;
        friend bool operator==(const PendingEdit&, const PendingEdit&) = default;
    };
    /// One version to record, in the order given.
    struct Version {
        std::string message;
        Checkpoint::Source source = Checkpoint::Source::user;
        std::optional<std::string> scope;
        WorkInProgress work;
        friend bool operator==(const Version&, const Version&) = default;
    };

    /// The label of the version of what an ended turn's programs wrote after it, before the turn's label.
    static constexpr std::string_view afterTheTurn = "After the turn: ";

    /// The label of a batch of manual edits: their scopes' labels, sorted and joined by ", ".
    static std::string editsMessage(const std::map<std::string, std::string>& scopeLabels);

    /// The person's pending edits, by file relative to the project.
    std::map<std::string, PendingEdit> pending;
    /// Who may have written each file with evidence (`ChangeAuthors`).
    ChangeAuthors::Authors authors;
    /// The scope keys of the running turns.
    std::set<std::string> busyScopes;
    /// The labels of the turns with evidence, running or ended, by scope key.
    std::map<std::string, std::string> labels;

    /// What a person's version (or a move through the history) takes and
    /// leaves: the pending edits in, each as the person left it, the work of
    /// the running turns but `except`'s out.
    WorkInProgress personsWork(const std::string& except = {}) const;
    /// The person's pending edits, labelled by scope, as one version.
    Version personsEdits(const std::map<std::string, std::string>& scopeLabels) const;
    /// Whatever else changed, as "Edits", but the running turns' work other than `except`'s.
    Version otherEdits(const std::string& except) const;
    /// When the running turn of `turn` ends: the files it may have written with
    /// another turn as a version of their own, then its own work as its version.
    std::vector<Version> afterTurn(const std::string& turn, std::string message) const;
    /// Before a person's edit writes `file`: the work so far of its one author
    /// (a running or ended turn) as its version, with `file` as `asLeft`; none
    /// when the file is not one turn's alone.
    std::optional<Version> turnSoFar(const std::string& file, std::string asLeft) const;
    /// What the programs of ended turns wrote: one version per ended turn, and
    /// one of the files several ended turns may have written.
    std::vector<Version> lateWork() const;
    /// A turn of `turn` the application's stop cut short, with the files its
    /// programs were known to have written: its version, before anything
    /// else changed while the application was away is recorded.
    static Version cutShort(const std::string& turn, std::string label, std::vector<std::string> files);

private:
    bool running(const std::string& scopeKey) const { return busyScopes.contains(scopeKey); }
    /// The files `author` alone wrote in, the rest of the evidenced files and
    /// the other running turns' scenes out; the pending edits not yet placed.
    WorkInProgress authorsWork(const std::string& author) const;
    /// The files the turn `turn` alone wrote, but the person's pending edits.
    std::vector<std::string> ownFiles(const std::string& turn) const;
    /// The files of `turn` and another author.
    std::vector<std::string> sharedFiles(const std::string& turn) const;
    /// The pending edits of files another has changed since, with the bytes the person left.
    std::map<std::string, std::string> personsBytes() const;
    std::string labelOf(const std::string& turn) const;
};

} // namespace zoetra
