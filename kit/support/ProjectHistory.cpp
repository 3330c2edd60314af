#include "kit/support/ProjectHistory.hpp"

#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/FolderCreation.hpp"
#include "kit/support/GitQuotedPath.hpp"
#include "kit/support/HistoryTexts.hpp"
#include "kit/support/OperationQueue.hpp"
#include "kit/support/ProcessRunner.hpp"
#include "kit/support/RestorePlan.hpp"
#include "kit/support/UndoChain.hpp"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>
#include <type_traits>
#include <unistd.h>

extern char** environ;

namespace zoetra {
namespace fs = std::filesystem;
using Source = Checkpoint::Source;

namespace {

constexpr std::string_view scenePrefix = SessionScope::scenePrefix;
constexpr std::size_t subjectLength = 120;
constexpr const char* systemGit = "/usr/bin/git";
constexpr const char* excludeLines = ".zoetra/\nnode_modules/\n.DS_Store\n.git/\n";
constexpr const char* zoetraFolder = ".zoetra";
constexpr const char* gitFolder = ".zoetra/history.git";
/// Where a restore writes the files of a version before renaming them into place.
constexpr const char* restoreStaging = ".zoetra/restoring";
/// How often the whole folder is read for a version before its failure stands.
constexpr int folderStagingAttempts = 3;
constexpr const char* logFormat = "--format=%H%x1f%ct%x1f%s%x1f"
                                  "%(trailers:key=Zoetra-Source,valueonly,separator=)%x1f"
                                  "%(trailers:key=Zoetra-Scope,valueonly,separator=)%x1e";
// The undo chain reads each commit's root tree before the fields above, and,
// for a scene, the raw changes with their trees that follow each record.
constexpr const char* chainFormat = "--format=%x1e%T%x1f%H%x1f%ct%x1f%s%x1f"
                                    "%(trailers:key=Zoetra-Source,valueonly,separator=)%x1f"
                                    "%(trailers:key=Zoetra-Scope,valueonly,separator=)";

// Every git command starts with these: one fixed local identity, no signing, no
// hooks, and non-ASCII paths printed as they are.
const std::vector<std::string> commonArguments{
    "-c", "user.name=Reelcraft",
    "-c", "user.email=history@reelcraft.invalid",
    "-c", "commit.gpgsign=false",
    "-c", "core.hooksPath=/dev/null",
    "-c", "core.quotepath=off",
    // A commit would wait for git's housekeeping; the history asks for it when the project opens.
    "-c", "maintenance.auto=false",
};


std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

/// The scene id of a "scene:<id>" key, empty for other keys.
std::string_view sceneId(std::string_view scope)
{
    return scope.starts_with(scenePrefix) ? scope.substr(scenePrefix.size()) : std::string_view();
}

/// A scope key that can safely name a folder and a commit trailer: no control
/// characters, and a scene id that is one plain path component.
bool isUsableScope(std::string_view scope)
{
    if (hasControlCharacter(scope))
        return false;
    return !scope.starts_with(scenePrefix) || isSafePathComponent(sceneId(scope));
}

void checkScope(std::string_view scope)
{
    if (!isUsableScope(scope))
        throw ProjectHistory::HistoryError(historytexts::invalidScope + std::string(scope));
}

/// `file` when it is a path inside the work tree, relative to it: each
/// "/"-separated component a safe one; else a `HistoryError`.
const std::string& checkedFile(const std::string& file)
{
    bool safe = !file.empty() && !hasControlCharacter(file);
    for (std::size_t start = 0; safe && start <= file.size();) {
        const std::size_t end = std::min(file.find('/', start), file.size());
        safe = isSafePathComponent(std::string_view(file).substr(start, end - start));
        start = end + 1;
    }
    if (!safe)
        throw ProjectHistory::HistoryError(historytexts::invalidFile + file);
    return file;
}

/// The commit subject for a checkpoint message: its first non-empty line, with
/// control characters (which would break the log's record separators) turned
/// into spaces, cut to 120 user-perceived characters.
std::string subjectOf(std::string_view message)
{
    const std::vector<std::string> lines = split(message, '\n');
    QString line = QString::fromUtf8(lines.empty() ? message : std::string_view(lines.front()));
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    std::size_t count = 0;
    qsizetype cut = line.size();
    while (graphemes.toNextBoundary() != -1) {
        if (++count == subjectLength) {
            cut = graphemes.position();
            break;
        }
    }
    line.truncate(cut);
    if (line.trimmed().isEmpty())
        return historytexts::untitled;
    return line.toStdString();
}

std::optional<Checkpoint> parseRecord(std::string_view record)
{
    const std::string text = trimmingWhitespace(record);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\x1f', start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    fields.push_back(text.substr(start));
    if (fields.size() < 5)
        return std::nullopt;
    const auto seconds = numbers::parseInteger(fields[1]);
    if (!seconds)
        return std::nullopt;
    const std::string scope = trimmingWhitespace(fields[4]);
    return Checkpoint{
        .id = fields[0],
        .message = fields[2],
        .date = std::chrono::sys_seconds(std::chrono::seconds(*seconds)),
        .source = sourceFromText(trimmingWhitespace(fields[3])),
        .scope = scope.empty() ? std::nullopt : std::optional(scope),
    };
}

/// The object id `path` has after a commit, from the commit's raw changes
/// (":<mode> <mode> <old id> <new id> <status>\t<path>" lines); empty when absent.
std::string stateInRawChanges(std::string_view changes, std::string_view path)
{
    for (const std::string& line : split(changes, '\n')) {
        const auto tab = line.find('\t');
        if (!line.starts_with(':') || tab == std::string::npos || unquotedGitPath(line.substr(tab + 1)) != path)
            continue;
        const std::vector<std::string> fields = split(std::string_view(line).substr(0, tab), ' ');
        if (fields.size() >= 4)
            return fields[3];
    }
    return {};
}

/// The steps of a scope's path from the log written with `chainFormat`.
std::vector<undoChain::Step> parseSteps(std::string_view log, std::string_view path)
{
    std::vector<undoChain::Step> steps;
    for (const std::string& piece : split(log, '\x1e')) {
        const std::size_t headerEnd = std::min(piece.find('\n'), piece.size());
        const std::string_view header = std::string_view(piece).substr(0, headerEnd);
        const std::size_t treeEnd = header.find('\x1f');
        if (treeEnd == std::string_view::npos)
            continue;
        std::optional<Checkpoint> checkpoint = parseRecord(header.substr(treeEnd + 1));
        if (!checkpoint)
            continue;
        std::string state = path == "." ? std::string(header.substr(0, treeEnd))
                                        : stateInRawChanges(std::string_view(piece).substr(headerEnd), path);
        steps.push_back({std::move(*checkpoint), std::move(state)});
    }
    return steps;
}

// The configuration keys git init writes, and the values the history accepts for them.
bool isAcceptedSetting(const std::string& key, const std::string& value)
{
    static const std::vector<std::string> booleans{"core.filemode", "core.logallrefupdates", "core.symlinks",
                                                   "core.ignorecase", "core.precomposeunicode"};
    if (key == "core.repositoryformatversion")
        return value == "0";
    if (key == "core.bare")
        return value == "false";
    if (key == "core.worktree")
        return true; // the environment names the work tree; this value is never used
    if (std::find(booleans.begin(), booleans.end(), key) != booleans.end())
        return value == "true" || value == "false";
    return false;
}

/// A configuration holding the accepted settings of `entries` and nothing else.
std::string cleanConfiguration(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string text = "[core]\n\trepositoryformatversion = 0\n\tbare = false\n";
    for (const auto& [key, value] : entries) {
        if (key != "core.repositoryformatversion" && key != "core.bare" && key != "core.worktree"
            && isAcceptedSetting(key, value))
            text += "\t" + key.substr(5) + " = " + value + "\n";
    }
    return text;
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
    OperationQueue queue;
    std::function<void()> filesPlaced;

    fs::path gitDirectory() const { return root / ".zoetra" / "history.git"; }

    std::map<std::string, std::string> environment() const
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const auto equals = text.find('=');
            if (equals != std::string_view::npos)
                variables.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
        const std::string gitDir = gitDirectory().string();
        variables["GIT_DIR"] = gitDir;
        variables["GIT_WORK_TREE"] = root.string();
        variables["GIT_TERMINAL_PROMPT"] = "0";
        if (git != systemGit) {
            variables["GIT_EXEC_PATH"] = gitDir;
            variables["GIT_TEMPLATE_DIR"] = gitDir;
            variables["GIT_CONFIG_NOSYSTEM"] = "1";
        }
        // The project folder may come from someone else: its repository must not
        // start a file-system monitor, and scope paths are never glob patterns.
        variables["GIT_CONFIG_COUNT"] = "1";
        variables["GIT_CONFIG_KEY_0"] = "core.fsmonitor";
        variables["GIT_CONFIG_VALUE_0"] = "false";
        variables["GIT_LITERAL_PATHSPECS"] = "1";
        return variables;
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
            return readDocumentFile(gitDirectory() / "info" / "exclude") == excludeLines;
        } catch (const Error&) {
            return false;
        }
    }

    /// One git command, on a configuration found safe since it was last changed.
    QCoro::Task<std::string> run(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt)
    {
        checkFolders(false);
        co_await keepConfigurationSafe();
        co_return co_await runGit(std::move(arguments), std::move(input));
    }

    QCoro::Task<std::string> runGit(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt)
    {
        std::vector<std::string> all = commonArguments;
        all.insert(all.end(), arguments.begin(), arguments.end());
        ProcessSpec command{.executable = git,
                            .arguments = std::move(all),
                            .workingDirectory = root,
                            .environment = environment(),
                            .standardInput = std::move(input)};
        const ProcessOutput output = co_await ProcessRunner::run(std::move(command));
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
            co_await checkpoint(historytexts::changedOutside, Source::user, std::nullopt, false);
            co_await packWhenDue();
        } else {
            // The exclusions first: they mark the repository as ours, and git init keeps them.
            createFolders(gitDir / "info");
            writeFileAtomically(gitDir / "info" / "exclude", excludeLines);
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

    /// Checked before every git command, not only when the project opens: the
    /// agent works in this folder, and a configuration it wrote between two
    /// versions would otherwise run its filter or driver in the next `git add`.
    QCoro::Task<> keepConfigurationSafe()
    {
        const std::optional<std::string> current = currentConfiguration();
        if (!current || current == safeConfiguration)
            co_return; // none yet (git init writes it) or unchanged
        co_await secureConfiguration();
        safeConfiguration = currentConfiguration();
    }

    /// Keeps the repository's configuration to the settings git init writes, so
    /// that a project folder received from someone else, or an agent writing
    /// into it, cannot make git run a command of theirs (filter drivers,
    /// fsmonitor, aliases, includes...).
    QCoro::Task<> secureConfiguration()
    {
        const fs::path config = gitDirectory() / "config";
        std::vector<std::pair<std::string, std::string>> entries;
        bool accepted = true;
        try {
            const std::string listing =
                co_await runGit(arguments("config", "--file", config.string(), "--list", "--null"));
            for (const std::string& entry : split(listing, '\0')) {
                const auto newline = entry.find('\n');
                const std::string key = entry.substr(0, newline);
                const std::string value = newline == std::string::npos ? "" : entry.substr(newline + 1);
                accepted = accepted && isAcceptedSetting(key, value);
                entries.emplace_back(key, value);
            }
        } catch (const HistoryError&) {
            accepted = false; // unreadable: not ours
        }
        std::error_code ignored;
        fs::remove(gitDirectory() / "commondir", ignored); // would point git at another repository's configuration
        if (!accepted)
            writeFileAtomically(config, cleanConfiguration(entries));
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
            (fs::exists(root / checkedFile(file), ignored) ? takeIn : takeInGone).push_back(file);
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
            co_await run(std::move(takeIn));
        if (takeInGone.size() > 5)
            co_await run(std::move(takeInGone));
        for (const auto& [file, bytes] : inProgress.contents)
            co_await stage(checkedFile(file), bytes);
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
        co_await run(arguments("commit", "--quiet", "--allow-empty", "-m", subjectOf(message), "-m", trailers));
        co_return co_await newest();
    }

    /// Stages the whole folder. A file that goes while git reads the folder (an
    /// editor's or an agent's temporary file) fails git's scan, so the folder
    /// is read again as it now stands before a failure counts.
    QCoro::Task<> stageFolder()
    {
        for (int attempt = 1;; ++attempt) {
            try {
                co_await run(arguments("add", "--all"));
                co_return;
            } catch (const HistoryError&) {
                if (attempt == folderStagingAttempts)
                    throw;
            }
        }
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
        const std::string log = co_await run(arguments("log", "-1", logFormat));
        for (const std::string& record : split(log, '\x1e'))
            if (std::optional<Checkpoint> checkpoint = parseRecord(record))
                co_return checkpoint;
        co_return std::nullopt;
    }

    QCoro::Task<std::vector<Checkpoint>> versions(std::string path, bool includeRestores)
    {
        std::vector<std::string> command{"log", logFormat};
        if (path != ".")
            command.insert(command.end(), {"--", path});
        const std::string log = co_await run(std::move(command));
        std::vector<Checkpoint> list;
        for (const std::string& record : split(log, '\x1e')) {
            std::optional<Checkpoint> checkpoint = parseRecord(record);
            if (checkpoint && (includeRestores || checkpoint->source != Source::restore))
                list.push_back(std::move(*checkpoint));
        }
        co_return list;
    }

    /// The scope's undo chain, replayed from the commits that touched its path.
    QCoro::Task<Position> position(std::string scope)
    {
        const std::string path = ProjectHistory::path(scope);
        // The root commit's changes are needed whatever the user's configuration says.
        std::vector<std::string> command{"-c", "log.showRoot=true", "log", "--reverse", chainFormat};
        if (path != ".")
            command.insert(command.end(), {"-t", "--raw", "--no-abbrev", "--no-renames", "--", path});
        const std::string log = co_await run(std::move(command));
        co_return undoChain::replay(parseSteps(log, path), scope);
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

    /// Makes the scope's files those of `target`, recorded as a restore checkpoint.
    /// git itself removes a file before writing it again, which leaves readers of
    /// the project a moment without it; here git writes the version's files
    /// beside the project, and each is renamed over its place.
    QCoro::Task<Checkpoint> restoreFiles(std::string scope, Checkpoint target, std::string label,
                                         WorkInProgress inProgress)
    {
        const std::string path = ProjectHistory::path(scope);
        const RestorePlan plan = RestorePlan::fromRawDiff(
            co_await run(arguments("diff", "--raw", "-z", "--no-renames", target.id, "--", path)));
        co_await run(arguments("restore", "--source=" + target.id, "--staged", "--", path));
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
        if (filesPlaced)
            filesPlaced();
        co_await checkpoint(label + ": " + target.message, Source::restore, scope, true, std::move(inProgress));
        co_return target;
    }

    QCoro::Task<std::vector<std::string>> changedFiles(std::string id)
    {
        if (id.empty() || id.front() == '-') // would read as an option
            throw HistoryError("bad revision '" + id + "'");
        const std::string listing = co_await run(arguments("show", "--format=", "--name-only", id));
        std::vector<std::string> files;
        for (const std::string& line : split(listing, '\n'))
            files.push_back(unquotedGitPath(line));
        co_return files;
    }
};

template<typename T, typename Operation>
QCoro::Task<T> ProjectHistory::exclusively(std::shared_ptr<State> state, Operation operation)
{
    const auto turn = co_await state->queue.enter();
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

ProjectHistory::ProjectHistory(fs::path root, std::optional<fs::path> git)
    : state_(std::make_shared<State>())
{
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
    return systemGit;
}

std::string ProjectHistory::path(std::string_view scope)
{
    checkScope(scope);
    if (!scope.starts_with(scenePrefix))
        return ".";
    return scenePaths::folder(sceneId(scope));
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
