#include "kit/support/ProjectHistory.hpp"

#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/history/CheckpointSubject.hpp"
#include "kit/core/history/GitInvocation.hpp"
#include "kit/core/history/GitLog.hpp"
#include "kit/core/history/HistoryConfiguration.hpp"
#include "kit/core/history/HistoryExclusions.hpp"
#include "kit/core/history/HistoryPaths.hpp"
#include "kit/core/history/HistoryTexts.hpp"
#include "kit/core/history/NestedRepositories.hpp"
#include "kit/core/history/UndoChain.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/project/ProjectLoadCheck.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextSplitting.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/FolderCreation.hpp"
#include "kit/support/NestedRepositoryFiles.hpp"
#include "kit/support/OperationQueue.hpp"
#include "kit/support/ProcessRunner.hpp"
#include "kit/support/ProjectLock.hpp"
#include "kit/support/RestorePlan.hpp"

#include <algorithm>
#include <map>
#include <type_traits>
#include <unistd.h>

extern char** environ;

namespace zoetra {
namespace fs = std::filesystem;
using Source = Checkpoint::Source;
using gitInvocation::Pathspecs;

namespace {

constexpr std::string_view scenePrefix = SessionScope::scenePrefix;
constexpr const char* zoetraFolder = ".zoetra";
constexpr const char* gitFolder = ".zoetra/history.git";
/// Where a restore writes the files of a version before renaming them into place.
constexpr const char* restoreStaging = ".zoetra/restoring";
/// How often the whole folder is read for a version before its failure stands.
constexpr int folderStagingAttempts = 3;

void checkScope(std::string_view scope)
{
    if (!historyPaths::isUsableScope(scope))
        throw ProjectHistory::HistoryError(historytexts::invalidScope + std::string(scope));
}

/// `file` when it is a path inside the work tree, relative to it; else a `HistoryError`.
const std::string& checkedFile(const std::string& file)
{
    if (!historyPaths::isWorkTreeFile(file))
        throw ProjectHistory::HistoryError(historytexts::invalidFile + file);
    return file;
}

/// True when something is at `path` but it is no real folder: a link (to a folder or not) or a file.
bool isLinkOrFile(const fs::path& path)
{
    std::error_code ignored;
    const fs::file_type type = fs::symlink_status(path, ignored).type();
    return type != fs::file_type::not_found && type != fs::file_type::directory;
}

/// The first link inside `folder` (which must exist), relative to it: among its
/// own entries with `fs::directory_iterator`, anywhere below it with
/// `fs::recursive_directory_iterator`.
template <typename Iterator>
std::optional<fs::path> firstLinkIn(const fs::path& folder)
{
    std::error_code error;
    for (Iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_symlink(error))
            return entry->path().lexically_relative(folder);
    }
    if (error)
        throw ProjectHistory::HistoryError(folder.string() + ": " + error.message());
    return std::nullopt;
}

} // namespace

/// A git command's own arguments. (g++ 12 refuses a braced list inside a
/// co_await expression, so coroutines build their lists through this.)
template<typename... Texts>
std::vector<std::string> arguments(Texts&&... texts)
{
    return {std::string(std::forward<Texts>(texts))...};
}

struct ProjectHistory::State {
    fs::path root;
    fs::path git;
    std::shared_ptr<ProjectLocks> locks;
    /// This program's hold on the project, taken by the first operation and
    /// kept while the history lives: its queue is where the operations wait.
    std::shared_ptr<ProjectLock> hold;
    std::function<void()> filesPlaced;

    fs::path gitDirectory() const { return root / ".zoetra" / "history.git"; }

    /// The application's own environment, made git's for the history's repository.
    gitInvocation::Environment environment(Pathspecs pathspecs) const
    {
        gitInvocation::Environment inherited;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const auto equals = text.find('=');
            if (equals != std::string_view::npos)
                inherited.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
        return gitInvocation::environment(std::move(inherited), git, gitDirectory(), root, pathspecs);
    }

    /// Throws unless the history is the project's own and stays inside it.
    /// `.zoetra` and `.zoetra/history.git` must be real folders (or not be there
    /// yet): through a link git would rewrite another repository's settings and
    /// commit onto its branch. Nothing inside the repository may be a link either
    /// (a linked `refs`, `objects` or `config` leads elsewhere the same way; git
    /// itself never makes one there): `deep` looks through the whole repository,
    /// otherwise only at its own entries. An existing repository is ours when its
    /// `info/exclude` holds the lines the history writes before it creates the
    /// repository, which no other git repository has.
    void checkFolders(bool deep) const
    {
        for (const char* folder : {zoetraFolder, gitFolder}) {
            if (isLinkOrFile(root / folder))
                throw HistoryError(folder + std::string(historytexts::notAFolder));
        }
        const fs::path gitDir = gitDirectory();
        std::error_code ignored;
        if (!fs::exists(gitDir, ignored))
            return;
        const std::optional<fs::path> link = deep ? firstLinkIn<fs::recursive_directory_iterator>(gitDir)
                                                  : firstLinkIn<fs::directory_iterator>(gitDir);
        if (link)
            throw HistoryError(gitFolder + std::string(historytexts::holdsALink) + link->string());
        if (fs::exists(fs::symlink_status(gitDir / "HEAD", ignored)) && !hasOurExclusions())
            throw HistoryError(gitFolder + std::string(historytexts::notOurs));
    }

    bool hasOurExclusions() const
    {
        try {
            return readDocumentFile(gitDirectory() / "info" / "exclude") == historyExclusions::exclusionLines();
        } catch (const Error&) {
            return false;
        }
    }

    /// One git command, on the history's own repository alone and a
    /// configuration found safe since it was last changed.
    QCoro::Task<std::string> run(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt,
                                 Pathspecs pathspecs = Pathspecs::literal)
    {
        checkFolders(false);
        removeLeadsElsewhere();
        co_await keepConfigurationSafe();
        co_return co_await runGit(std::move(arguments), std::move(input), pathspecs);
    }

    QCoro::Task<std::string> runGit(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt,
                                    Pathspecs pathspecs = Pathspecs::literal)
    {
        std::vector<std::string> all = gitInvocation::commonArguments();
        all.insert(all.end(), arguments.begin(), arguments.end());
        ProcessSpec command{.executable = git,
                            .arguments = std::move(all),
                            .workingDirectory = root,
                            .environment = environment(pathspecs),
                            .standardInput = std::move(input),
                            .onlyExecutables = gitInvocation::ownPrograms(git)};
        // Paths are bytes to git: its listings are read as written, never repaired.
        const ProcessOutput output = co_await ProcessRunner::runForBytes(std::move(command));
        if (output.status != 0)
            throw HistoryError(trimmingWhitespace(output.standardError));
        co_return output.standardOutput;
    }

    QCoro::Task<> prepare()
    {
        checkFolders(true);
        const fs::path gitDir = gitDirectory();
        std::error_code ignored;
        if (fs::exists(gitDir / "HEAD", ignored)) {
            // A repository received without objects or refs of its own had them
            // elsewhere (a `commondir`, now removed): git init makes it whole.
            if (!fs::is_directory(gitDir / "objects", ignored) || !fs::is_directory(gitDir / "refs", ignored))
                co_await run(arguments("init", "--quiet"));
            co_await dropEntriesNeverTaken();
            co_await checkpoint(historytexts::changedOutside, Source::user, std::nullopt, false);
            co_await packWhenDue();
        } else {
            // The exclusions first: they mark the repository as ours, and git init keeps them.
            createFolders(gitDir / "info");
            writeFileAtomically(gitDir / "info" / "exclude", historyExclusions::exclusionLines());
            co_await run(arguments("init", "--quiet", "--initial-branch=main"));
            co_await checkpoint(historytexts::projectCreated, Source::user, std::nullopt, true);
        }
    }

    /// Packs loose objects when there are many, in a process of its own that
    /// nothing waits for. A repository git cannot tidy now is used as it is.
    QCoro::Task<> packWhenDue()
    {
        try {
            co_await run(arguments("-c", "gc.autoDetach=true", "gc", "--auto", "--quiet"));
        } catch (const HistoryError&) {
        }
    }

    /// The repository's configuration as it was when last found safe.
    std::optional<std::string> safeConfiguration;

    std::optional<std::string> currentConfiguration() const
    {
        try {
            return readDocumentFileIfPresent(gitDirectory() / "config");
        } catch (const Error&) {
            return "\n"; // something that is no plain file: never the safe text
        }
    }

    /// Removes, before every git command, what would lead git from the history's
    /// repository to another one: a `commondir` (another repository's
    /// configuration and objects), linked work trees with their own
    /// configuration, and alternates (another repository's objects). The
    /// environment names the repository alone as well; these are removed so
    /// that no git run, the user's own included, is led elsewhere either.
    void removeLeadsElsewhere() const
    {
        const fs::path gitDir = gitDirectory();
        std::error_code ignored;
        fs::remove(gitDir / "commondir", ignored);
        fs::remove(gitDir / "config.worktree", ignored);
        fs::remove_all(gitDir / "worktrees", ignored);
        // Only through real folders: `objects` itself was checked, `info` is below it.
        if (fs::symlink_status(gitDir / "objects" / "info", ignored).type() == fs::file_type::directory)
            fs::remove(gitDir / "objects" / "info" / "alternates", ignored);
    }

    /// Removes the locks that a git ended midway left behind (the application
    /// quit or was killed during a version): while the index's, HEAD's or a
    /// branch's stays, git refuses every later version. Runs before the first
    /// git command under a new hold, in its queue: no git of this program has
    /// run on the repository since the hold was taken, no other Reelcraft has
    /// the project, and the git of a program that ended went with it (its
    /// children die with it). A `gc --auto` left running in the background
    /// takes none of these: git packs the refs before it detaches.
    void removeLeftLocks() const
    {
        // Neither walk leaves the repository: it holds no link among its own
        // entries (`refs` included), and the walk below `refs` follows none.
        checkFolders(false);
        const fs::path gitDir = gitDirectory();
        const auto removeLock = [](const fs::directory_entry& entry) {
            std::error_code ignored;
            if (entry.path().extension() == ".lock" &&
                entry.symlink_status(ignored).type() != fs::file_type::directory)
                fs::remove(entry.path(), ignored);
        };
        std::error_code error;
        for (fs::directory_iterator entry(gitDir, error), end; !error && entry != end; entry.increment(error))
            removeLock(*entry);
        error.clear();
        for (fs::recursive_directory_iterator entry(gitDir / "refs", error), end; !error && entry != end;
             entry.increment(error))
            removeLock(*entry);
    }

    /// Checked before every git command, not only when the project opens: the
    /// agent works in this folder, and a configuration it wrote between two
    /// versions would otherwise run its filter or driver in the next `git add`.
    /// A repository without one (a project received without it, or an agent
    /// removed it) gets the settings git init writes.
    QCoro::Task<> keepConfigurationSafe()
    {
        const std::optional<std::string> current = currentConfiguration();
        if (current && current == safeConfiguration)
            co_return;
        std::error_code ignored;
        if (current)
            co_await secureConfiguration();
        else if (fs::exists(fs::symlink_status(gitDirectory() / "HEAD", ignored)))
            writeFileAtomically(gitDirectory() / "config", historyConfiguration::cleaned({}));
        else
            co_return; // no repository yet: git init writes it
        safeConfiguration = currentConfiguration();
    }

    /// Keeps the repository's configuration to the settings git init writes, so
    /// that a project folder received from someone else, or an agent writing
    /// into it, cannot make git run a command of theirs (filter drivers,
    /// fsmonitor, aliases, includes...).
    QCoro::Task<> secureConfiguration()
    {
        const fs::path config = gitDirectory() / "config";
        historyConfiguration::Settings settings;
        bool accepted = true;
        try {
            settings = historyConfiguration::parseListing(
                co_await runGit(arguments("config", "--file", config.string(), "--list", "--null")));
            accepted = historyConfiguration::isAccepted(settings);
        } catch (const HistoryError&) {
            accepted = false; // unreadable: not ours
        }
        if (!accepted)
            writeFileAtomically(config, historyConfiguration::cleaned(settings));
    }

    QCoro::Task<std::optional<Checkpoint>> checkpoint(std::string message, Source source,
                                                      std::optional<std::string> scope, bool force,
                                                      WorkInProgress inProgress = {})
    {
        if (scope)
            checkScope(*scope);
        std::vector<std::string> unstage{"reset", "--quiet", "--"};
        for (const std::string& unfinished : inProgress.scopes) {
            checkScope(unfinished);
            if (unfinished.starts_with(scenePrefix))
                unstage.push_back(ProjectHistory::path(unfinished));
        }
        for (const std::string& file : inProgress.files)
            unstage.push_back(checkedFile(file));
        std::vector<std::string> takeIn{"add", "--all", "--"};
        std::vector<std::string> takeInGone{"rm", "--cached", "--quiet", "--ignore-unmatch", "--"};
        for (const std::string& file : inProgress.takenIn) {
            std::error_code ignored;
            if (!historyExclusions::leavesOutFile(checkedFile(file)))
                (fs::exists(root / file, ignored) ? takeIn : takeInGone).push_back(file);
        }
        // A version of given files alone stages nothing else, nor looks at
        // anything else, which may change under it meanwhile.
        if (inProgress.onlyTakenIn) {
            co_await run(arguments("reset", "--quiet"));
        } else {
            co_await stageFolder();
            if (unstage.size() > 3)
                co_await run(std::move(unstage));
        }
        if (takeIn.size() > 3)
            co_await takeInUnlessIgnored(std::move(takeIn));
        if (takeInGone.size() > 5)
            co_await run(std::move(takeInGone));
        for (const auto& [file, bytes] : inProgress.contents)
            if (!historyExclusions::leavesOutFile(checkedFile(file)))
                co_await stage(file, bytes);
        if (!force) {
            const std::string staged = co_await run(arguments("diff", "--cached", "--name-only"));
            if (staged.empty())
                co_return std::nullopt;
        }
        // The trailers are the message's last paragraph, written here rather
        // than by `--trailer`, which runs a git process more for each commit.
        std::string trailers = "Zoetra-Source: " + std::string(sourceText(source));
        if (scope)
            trailers += "\nZoetra-Scope: " + *scope;
        co_await run(arguments("commit", "--quiet", "--allow-empty", "-m", checkpointSubject(message), "-m", trailers));
        co_return co_await newest();
    }

    /// Stages the whole folder. A file that goes while git reads the folder (an
    /// editor's or an agent's temporary file) fails git's scan, so the folder
    /// is read again as it now stands before a failure counts.
    QCoro::Task<> stageFolder()
    {
        for (int attempt = 1;; ++attempt) {
            try {
                co_await addAll(co_await takeInNestedRepositories());
                co_return;
            } catch (const HistoryError&) {
                if (attempt == folderStagingAttempts)
                    throw;
            }
        }
    }

    /// `git add --all`, leaving out the repositories `empty` that hold no file:
    /// whatever the index holds of them is gone.
    QCoro::Task<> addAll(std::vector<std::string> empty)
    {
        if (empty.empty()) {
            co_await run(arguments("add", "--all"));
            co_return;
        }
        std::vector<std::string> gone{"rm", "--cached", "-r", "--quiet", "--ignore-unmatch", "--"};
        gone.insert(gone.end(), empty.begin(), empty.end());
        co_await run(std::move(gone));
        std::vector<std::string> command{"add", "--all", "--"};
        for (std::string& pathspec : nestedRepositories::addPathspecs(empty))
            command.push_back(std::move(pathspec));
        co_await run(std::move(command), std::nullopt, Pathspecs::magic);
    }

    /// Runs `add` (`git add --all -- <files>`) without the files git would
    /// refuse as ignored (untracked files the project's own ignore rules match):
    /// the history leaves them out as it does when it stages the whole folder.
    QCoro::Task<> takeInUnlessIgnored(std::vector<std::string> add)
    {
        const auto files = add.begin() + 3;
        std::vector<std::string> listing{"ls-files", "-z", "--others", "--ignored", "--exclude-standard", "--"};
        listing.insert(listing.end(), files, add.end());
        const std::vector<std::string> ignored = nonEmptyPieces(co_await run(std::move(listing)), '\0');
        add.erase(std::remove_if(files, add.end(), [&](const std::string& file) {
            return std::find(ignored.begin(), ignored.end(), file) != ignored.end();
        }), add.end());
        if (add.size() > 3)
            co_await run(std::move(add));
    }

    /// Drops from the index what the history never takes, which a received
    /// index or the tree of a version may hold: the paths it leaves out, and
    /// links to another repository's commit (gitlinks), a nested repository
    /// being versioned as its files.
    QCoro::Task<> dropEntriesNeverTaken()
    {
        std::string dropped;
        for (const auto& entry : nestedRepositories::parseIndexListing(co_await run(arguments("ls-files", "--stage", "-z"))))
            if (entry.mode == nestedRepositories::gitlinkMode || historyExclusions::leavesOutFile(entry.path))
                dropped += entry.path + '\0';
        if (!dropped.empty())
            co_await run(arguments("update-index", "--force-remove", "-z", "--stdin"), std::move(dropped));
    }

    /// Puts the files of the git repositories inside the project into the index
    /// as files of the project, before `git add` meets those folders as
    /// repositories (see nestedRepositories). Returns the repositories that
    /// hold no file, which `git add` must leave out.
    QCoro::Task<std::vector<std::string>> takeInNestedRepositories()
    {
        const std::vector<std::string> folders = nestedRepositories::foldersIn(root);
        if (folders.empty())
            co_return std::vector<std::string>{};
        std::vector<std::string> listing{"ls-files", "--stage", "-z", "--"};
        listing.insert(listing.end(), folders.begin(), folders.end());
        const nestedRepositories::IndexRepair repair = nestedRepositories::repair(
            folders, nestedRepositories::parseIndexListing(co_await run(std::move(listing))));
        if (!repair.gitlinks.empty()) {
            std::vector<std::string> drop{"update-index", "--force-remove", "--"};
            drop.insert(drop.end(), repair.gitlinks.begin(), repair.gitlinks.end());
            co_await run(std::move(drop));
        }
        std::string files;
        for (const std::string& file : nestedRepositories::filesIn(root, repair.folders))
            files += file + '\0';
        if (!files.empty())
            co_await run(arguments("update-index", "--add", "--remove", "-z", "--stdin"), std::move(files));
        co_return nestedRepositories::withoutFiles(root, folders);
    }

    /// Stages `bytes` as the content of `file`, whatever the folder holds.
    QCoro::Task<> stage(std::string file, std::string bytes)
    {
        const std::string blob = trimmingWhitespace(co_await run(arguments("hash-object", "-w", "--stdin"), std::move(bytes)));
        std::error_code ignored;
        const fs::perms permissions = fs::status(root / file, ignored).permissions();
        const bool executable = (permissions & fs::perms::owner_exec) != fs::perms::none && !ignored;
        co_await run(arguments("update-index", "--add", "--cacheinfo",
                               std::string(executable ? "100755" : "100644") + "," + blob + "," + file));
    }

    /// The newest checkpoint.
    QCoro::Task<std::optional<Checkpoint>> newest()
    {
        const std::string log = co_await run(arguments("log", "-1", gitLog::checkpointFormat));
        std::vector<Checkpoint> latest = gitLog::parseCheckpoints(log);
        if (latest.empty())
            co_return std::nullopt;
        co_return std::move(latest.front());
    }

    QCoro::Task<std::vector<Checkpoint>> versions(std::string path, bool includeRestores)
    {
        std::vector<std::string> command{"log", gitLog::checkpointFormat};
        if (path != ".")
            command.insert(command.end(), {"--", path});
        std::vector<Checkpoint> list = gitLog::parseCheckpoints(co_await run(std::move(command)));
        if (!includeRestores)
            std::erase_if(list, [](const Checkpoint& checkpoint) { return checkpoint.source == Source::restore; });
        co_return list;
    }

    /// The scope's undo chain, replayed from the commits that touched its path.
    QCoro::Task<Position> position(std::string scope)
    {
        const std::string path = ProjectHistory::path(scope);
        // The root commit's changes are needed whatever the user's configuration says.
        std::vector<std::string> command{"-c", "log.showRoot=true", "log", "--reverse", gitLog::stepFormat};
        if (path != ".")
            command.insert(command.end(), {"-t", "--raw", "--no-abbrev", "--no-renames", "--", path});
        const std::string log = co_await run(std::move(command));
        co_return undoChain::replay(gitLog::parseSteps(log, path), scope);
    }

    /// Moves the scope `offset` versions towards the oldest (1) or the newest (-1).
    /// Work never checkpointed becomes a version first: it is the newest change,
    /// the one an undo takes back, and it drops what a redo could have brought.
    QCoro::Task<std::optional<Checkpoint>> step(std::string scope, int offset, std::string label,
                                                WorkInProgress inProgress)
    {
        if (!inProgress.folderRecorded)
            co_await checkpoint(historytexts::edits, Source::user, scope, false, inProgress);
        const Position now = co_await position(scope);
        const int target = now.current + offset;
        if (target < 0 || target >= static_cast<int>(now.versions.size()))
            co_return std::nullopt;
        const Checkpoint restored =
            co_await restoreFiles(scope, now.versions[static_cast<std::size_t>(target)], label, std::move(inProgress));
        co_return restored;
    }

    QCoro::Task<Checkpoint> restore(std::string scope, Checkpoint target, std::string label,
                                    WorkInProgress inProgress)
    {
        if (!inProgress.folderRecorded)
            co_await checkpoint(historytexts::edits, Source::user, scope, false, inProgress);
        const Checkpoint restored = co_await restoreFiles(scope, std::move(target), std::move(label), std::move(inProgress));
        co_return restored;
    }

    /// Makes the scope's files those of `target`, recorded as a restore checkpoint,
    /// or, when any of them has no place, leaves the project and its index as
    /// they were. git itself removes a file before writing it again, which
    /// leaves readers of the project a moment without it; here git writes the
    /// version's files beside the project, and each is renamed over its place.
    QCoro::Task<Checkpoint> restoreFiles(std::string scope, Checkpoint target, std::string label,
                                         WorkInProgress inProgress)
    {
        const std::string path = ProjectHistory::path(scope);
        const RestorePlan plan = RestorePlan::fromRawDiff(
            co_await run(arguments("diff", "--raw", "-z", "--no-renames", target.id, "--", path)));
        co_await refuseUnloadableProject(path, target.id, label);
        plan.check(root);
        co_await run(arguments("restore", "--source=" + target.id, "--staged", "--", path));
        std::exception_ptr failure;
        try {
            co_await dropEntriesNeverTaken();
            co_await placeFiles(plan);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The index was the last version's before the restore began.
            co_await run(arguments("restore", "--source=HEAD", "--staged", "--", path));
            co_await dropEntriesNeverTaken();
            std::rethrow_exception(failure);
        }
        if (filesPlaced)
            filesPlaced();
        co_await checkpoint(label + ": " + target.message, Source::restore, scope, true, std::move(inProgress));
        co_return target;
    }

    /// Throws a `HistoryError` when the project loads now but would not once
    /// `path` holds what it held at `version`: a scene its timeline lists
    /// would be missing or unreadable, say.
    QCoro::Task<> refuseUnloadableProject(std::string path, std::string version, std::string label)
    {
        const auto inPath = [&](const std::string& file) { return path == "." || file.starts_with(path + "/"); };
        projectLoadCheck::Documents before, after;
        for (bool more = true; more;) {
            more = false;
            std::vector<std::string> fromVersion;
            for (const std::string& file : projectLoadCheck::documentsRead(after)) {
                if (after.contains(file))
                    continue;
                more = true;
                if (inPath(file))
                    fromVersion.push_back(file);
                else
                    after[file] = inWorkTree(file);
            }
            after.merge(co_await documentsAt(version, std::move(fromVersion)));
        }
        for (bool more = true; more;) {
            more = false;
            for (const std::string& file : projectLoadCheck::documentsRead(before))
                if (!before.contains(file)) {
                    before[file] = inWorkTree(file);
                    more = true;
                }
        }
        const std::optional<std::string> problem = projectLoadCheck::problem(after);
        if (problem && !projectLoadCheck::problem(before))
            throw HistoryError(label + historytexts::wouldNotLoad + *problem);
    }

    /// The bytes of the project document `file` in the work tree; none when it
    /// is not there or cannot be read as a document.
    std::optional<std::string> inWorkTree(const std::string& file) const
    {
        try {
            return readDocumentBytesIfPresent(root, file);
        } catch (const Error&) {
            return std::nullopt;
        }
    }

    /// The bytes each of `files` had at the commit `version`; none for one it
    /// did not hold as a file.
    QCoro::Task<projectLoadCheck::Documents> documentsAt(std::string version, std::vector<std::string> files)
    {
        projectLoadCheck::Documents documents;
        // A name with a line feed cannot be asked for on a line: it counts as missing.
        std::erase_if(files, [&](const std::string& file) {
            const bool unaskable = file.find('\n') != std::string::npos;
            if (unaskable)
                documents[file] = std::nullopt;
            return unaskable;
        });
        if (files.empty())
            co_return documents;
        std::string asked;
        for (const std::string& file : files)
            asked += version + ":" + file + "\n";
        const std::string listing = co_await run(arguments("cat-file", "--batch"), std::move(asked));
        // Each answer is "<id> <type> <size>", a line feed, the bytes and a line
        // feed; or a line that ends " missing" for a path the commit lacks.
        std::size_t at = 0;
        for (const std::string& file : files) {
            const std::size_t end = std::min(listing.find('\n', at), listing.size());
            const std::string_view header = std::string_view(listing).substr(at, end - at);
            at = end + 1;
            const std::size_t sizeAt = header.rfind(' ');
            const std::size_t typeAt = sizeAt == std::string_view::npos ? sizeAt : header.rfind(' ', sizeAt - 1);
            const std::optional<long long> size =
                typeAt == std::string_view::npos ? std::nullopt : numbers::parseInteger(header.substr(sizeAt + 1));
            if (header.ends_with(" missing") || !size || *size < 0) {
                documents[file] = std::nullopt;
                continue;
            }
            const bool blob = header.substr(typeAt + 1, sizeAt - typeAt - 1) == "blob";
            documents[file] = blob ? std::optional(listing.substr(std::min(at, listing.size()),
                                                                  static_cast<std::size_t>(*size)))
                                   : std::nullopt;
            at += static_cast<std::size_t>(*size) + 1;
        }
        co_return documents;
    }

    /// Writes the files `plan` writes from the index into the staging folder, then applies it.
    QCoro::Task<> placeFiles(const RestorePlan& plan)
    {
        const fs::path staging = root / restoreStaging;
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        if (!plan.written.empty()) {
            std::vector<std::string> checkout{"checkout-index", "--force", "--prefix=" + std::string(restoreStaging) + "/", "--"};
            checkout.insert(checkout.end(), plan.written.begin(), plan.written.end());
            co_await run(std::move(checkout));
        }
        plan.apply(root, staging);
        fs::remove_all(staging, ignored);
    }

    QCoro::Task<std::vector<std::string>> changedFiles(std::string id)
    {
        if (id.empty() || id.front() == '-') // would read as an option
            throw HistoryError("bad revision '" + id + "'");
        co_return gitLog::parsePaths(co_await run(arguments("show", "--format=", "--name-only", id)));
    }
};

template<typename T, typename Operation>
QCoro::Task<T> ProjectHistory::exclusively(std::shared_ptr<State> state, Operation operation)
{
    // A history that would lead git out of the project fails as it did
    // before anything is made there, the lock file included.
    state->checkFolders(false);
    if (!state->hold)
        state->hold = state->locks->take(state->root);
    const std::shared_ptr<ProjectLock> hold = state->hold;
    const auto turn = co_await hold->queue().enter();
    if (hold->firstTurn())
        state->removeLeftLocks();
    if constexpr (std::is_void_v<T>) {
        co_await operation(*state);
    } else {
        T result = co_await operation(*state);
        co_return result;
    }
}

ProjectHistory::HistoryError::HistoryError(const std::string& message)
    : Error(historytexts::errorPrefix + message)
{
}

ProjectHistory::ProjectHistory(fs::path root, std::optional<fs::path> git, std::shared_ptr<ProjectLocks> locks)
    : state_(std::make_shared<State>())
{
    state_->locks = locks ? std::move(locks) : ProjectLocks::ofThisProgram();
    // git runs in the project folder, so a relative GIT_DIR would be taken from there.
    state_->root = fs::absolute(root);
    state_->git = git ? std::move(*git) : defaultGit();
}

ProjectHistory::~ProjectHistory() = default;

fs::path ProjectHistory::defaultGit()
{
    const fs::path bundled = ZoetraResources::git();
    std::error_code error;
    if (fs::is_regular_file(bundled, error) && ::access(bundled.c_str(), X_OK) == 0)
        return bundled;
    return gitInvocation::systemGit;
}

std::string ProjectHistory::path(std::string_view scope)
{
    checkScope(scope);
    return historyPaths::ofScope(scope);
}

const fs::path& ProjectHistory::root() const
{
    return state_->root;
}

QCoro::Task<> ProjectHistory::prepare()
{
    return exclusively<void>(state_, [](State& state) { return state.prepare(); });
}

QCoro::Task<std::optional<Checkpoint>> ProjectHistory::checkpoint(std::string message, Source source,
                                                                  std::optional<std::string> scope, bool force,
                                                                  WorkInProgress inProgress)
{
    return exclusively<std::optional<Checkpoint>>(state_, [=](State& state) {
        return state.checkpoint(message, source, scope, force, inProgress);
    });
}

QCoro::Task<std::vector<Checkpoint>> ProjectHistory::versions(std::string path, bool includeRestores)
{
    return exclusively<std::vector<Checkpoint>>(state_, [=](State& state) {
        return state.versions(path, includeRestores);
    });
}

QCoro::Task<ProjectHistory::Position> ProjectHistory::position(std::string scope)
{
    return exclusively<Position>(state_, [=](State& state) { return state.position(scope); });
}

QCoro::Task<std::optional<Checkpoint>> ProjectHistory::undo(std::string scope, WorkInProgress inProgress)
{
    return exclusively<std::optional<Checkpoint>>(state_, [=](State& state) {
        return state.step(scope, 1, historytexts::undo, inProgress);
    });
}

QCoro::Task<std::optional<Checkpoint>> ProjectHistory::redo(std::string scope, WorkInProgress inProgress)
{
    return exclusively<std::optional<Checkpoint>>(state_, [=](State& state) {
        return state.step(scope, -1, historytexts::redo, inProgress);
    });
}

QCoro::Task<Checkpoint> ProjectHistory::restore(std::string scope, Checkpoint target, std::string label,
                                                WorkInProgress inProgress)
{
    return exclusively<Checkpoint>(state_, [=](State& state) { return state.restore(scope, target, label, inProgress); });
}

QCoro::Task<std::vector<std::string>> ProjectHistory::changedFiles(std::string id)
{
    return exclusively<std::vector<std::string>>(state_, [=](State& state) { return state.changedFiles(id); });
}

void ProjectHistory::whenFilesPlaced(std::function<void()> placed) { state_->filesPlaced = std::move(placed); }

} // namespace zoetra
