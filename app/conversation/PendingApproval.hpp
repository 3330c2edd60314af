#pragma once

#include "kit/support/Completion.hpp"

#include <optional>
#include <string>

namespace zoetra {

/// One agent tool call waiting for the user's answer. The card answers by
/// `id`; the waiting call gets true (allow) or false (deny) through `answer`,
/// exactly once.
struct PendingApproval {
    std::string id;    ///< an upper-case UUID
    std::string tool;  ///< the tool's name as the agent gave it ("Bash", "WebFetch", …)
    std::string summary; ///< what the card shows: the command, the address, the file, or the tool's name
    std::optional<std::string> scope; ///< the scope key of the session that asked
    std::string alwaysKey; ///< the rule "Always Allow" remembers ("Bash:git", "WebFetch")
    Completion<bool> answer;

    /// Two requests are the same request when their ids are.
    friend bool operator==(const PendingApproval& a, const PendingApproval& b) { return a.id == b.id; }
};

} // namespace zoetra
