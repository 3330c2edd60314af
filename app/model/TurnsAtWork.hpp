#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The scopes of the agent turns still at work, but `except`. A version made
/// meanwhile leaves their scene folders out: what a running turn has written
/// so far belongs to that turn's own version.
inline std::vector<std::string> turnsAtWork(const std::set<std::string>& busyScopes, std::string_view except = {})
{
    std::vector<std::string> atWork;
    for (const std::string& scope : busyScopes)
        if (scope != except)
            atWork.push_back(scope);
    return atWork;
}

/// Whether the history of `scope` stays still for now: while its own turn
/// runs, and for the project while any turn runs, since moving the whole
/// project would rewrite the scenes being worked on.
inline bool historyWaitsForTurns(const std::set<std::string>& busyScopes, std::string_view scope)
{
    return busyScopes.contains(std::string(scope)) || (scope == "project" && !busyScopes.empty());
}

} // namespace zoetra
