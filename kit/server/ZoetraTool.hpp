#pragma once

// One tool offered to coding agents over the tool server:
//
//   ZoetraTool tool{
//       "render_frame",
//       "Renders one frame of a scene as PNG.",
//       JSONValue::object({{"type", "object"}, {"properties", JSONValue::object({})}}),
//       [](JSONValue arguments, ToolCallContext context) -> QCoro::Task<ToolOutput> {
//           co_return ToolOutput{"done", {}, false};
//       }};
//
// `run` may wait as long as it needs (co_await); other requests are served
// meanwhile. A thrown zoetra::Error reaches the agent as the tool's text with
// the error flag. A description ending in "Do not call directly." keeps the
// tool out of the in-project command's help. Coroutine lambdas must not
// capture anything they use after their first co_await: pass such state as
// arguments or hold it in something that outlives the call.

#include "kit/core/json/JSONValue.hpp"
#include "kit/server/ToolCallContext.hpp"
#include "kit/server/ToolOutput.hpp"

#include <QCoro/QCoroTask>

#include <functional>
#include <string>

namespace zoetra {

struct ZoetraTool {
    using Run = std::function<QCoro::Task<ToolOutput>(JSONValue arguments, ToolCallContext context)>;

    std::string name;
    std::string description;
    JSONValue inputSchema;
    Run run;
    /// A name for people ("Render frame"); none when empty.
    std::string title{};
    /// Hints for clients that show and approve calls, as the protocol names
    /// them ({"readOnlyHint": true, ...}); none when null.
    JSONValue annotations{};
};

} // namespace zoetra
