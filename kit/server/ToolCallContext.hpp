#pragma once

// What a tool learns about its caller: the request's "scope" query item
// ("project", "scene:<id>"), decoded, none when the request named none; and
// whether the caller still waits for the answer.

#include "kit/support/TaskSlot.hpp"

#include <optional>
#include <string>

namespace zoetra {

struct ToolCallContext {
    std::optional<std::string> scope;
    /// Cancelled once the caller has hung up; none when the call came from no
    /// connection. Work done only for this call may stop then.
    std::optional<TaskGuard> caller{};
};

} // namespace zoetra
