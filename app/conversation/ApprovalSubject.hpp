#pragma once

#include "kit/core/json/JSONValue.hpp"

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
    /// The whole command line; else the input's "url", else its "file_path"
    /// (when a string); else the tool's name.
    std::string summary;
    /// The command line does more than run one program: see `isCompoundCommand`.
    bool compoundCommand = false;

    static ApprovalSubject of(const std::string& tool, const JSONValue& input);

    /// Whether the user's settings let the call run without asking. A rule
    /// about a command's first word ("Bash:git", or curl under web access)
    /// vouches for a single simple command only, since "git status && rm -rf x"
    /// begins with git too; any-command and approve-everything allow any line.
    bool isAllowedBy(const AgentPermissions& permissions) const;

    friend bool operator==(const ApprovalSubject&, const ApprovalSubject&) = default;
};

/// Whether a shell command line chains, pipes, backgrounds, redirects or
/// substitutes: it holds ";", "&", "|", a backquote, "$(", "<", ">" or a line break.
bool isCompoundCommand(std::string_view command);

} // namespace zoetra
