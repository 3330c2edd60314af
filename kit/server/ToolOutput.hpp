#pragma once

// The result of one tool call: text for the agent, PNG images in order, and
// whether the call failed in a way the agent should see and correct.
//
//   co_return ToolOutput{"Rendered frame 12.", {png}, false};

#include <QByteArray>

#include <string>
#include <vector>

namespace zoetra {

struct ToolOutput {
    std::string text;
    std::vector<QByteArray> images;
    bool isError = false;
};

} // namespace zoetra
