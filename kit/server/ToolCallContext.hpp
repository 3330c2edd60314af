#pragma once

// What a tool learns about its caller: the request's "scope" query item
// ("project", "scene:<id>"), decoded; none when the request named none.

#include <optional>
#include <string>

namespace zoetra {

struct ToolCallContext {
    std::optional<std::string> scope;
};

} // namespace zoetra
