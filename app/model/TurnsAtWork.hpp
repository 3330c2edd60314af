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

} // namespace zoetra
