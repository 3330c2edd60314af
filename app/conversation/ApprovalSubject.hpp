#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

class AgentPermissions;

/// What one tool call of the agent asks the user to approve, read from the
/// tool's name and input: the rule that "Always Allow" remembers for it and
/// the text the approval card shows.
struct ApprovalSubject {
    /// For a command line (an input whose "command" is a string): the tool, ":"
    /// and the command's first space-separated word ("Bash:git"; "Bash:" for a
    /// blank command). Otherwise the tool's name.
    std::string key;
    /// The whole command line; else the input's "url", "file_path",
    /// "notebook_path" or "path" (the first that is a string); else, for an
    /// input with members, one "name: value" line per member (what another
    /// server's tool is about is in them); else the tool's name.
    std::string summary;
    /// The command line does more than run one program: see `isCompoundCommand`.
    bool compoundCommand = false;
    /// A curl command line that does more than download to standard output or
    /// into the project (`isPlainCurlDownload`): web access does not cover it.
    bool curlBeyondDownload = false;
    /// Where the call writes a file whose contents this program or a command
    /// it allows would run (`executedPlace`): such a call always asks, and its
    /// summary starts with a line naming the place, so that no length of the
    /// input can push it out of sight.
    std::optional<std::string> writesWhereCodeRuns;

    /// `projectRoot` is the open project's folder, where the agent works.
    static ApprovalSubject of(const std::string& tool, const JSONValue& input,
                              const std::optional<std::filesystem::path>& projectRoot);

    /// Whether the user's settings let the call run without asking. A write
    /// where code runs never does, whatever they say. A rule
    /// about a command's first word ("Bash:git", or curl under web access)
    /// vouches for a single simple command only, since "git status && rm -rf x"
    /// begins with git too; any-command and approve-everything allow any line.
    /// Web access allows plain curl downloads only, since "curl -T ~/.ssh/id_ed25519 …"
    /// sends a file away and "curl -o ~/.bashrc …" overwrites one.
    bool isAllowedBy(const AgentPermissions& permissions) const;

    friend bool operator==(const ApprovalSubject&, const ApprovalSubject&) = default;
};

/// Whether a shell command line chains, pipes, backgrounds, redirects or
/// substitutes: it holds ";", "&", "|", a backquote, "$(", "<", ">" or a line break.
bool isCompoundCommand(std::string_view command);

/// The line an approval's summary starts with for a write where code runs.
inline constexpr std::string_view writesToLine = "Writes to ";

} // namespace zoetra
