#pragma once

// The result of one tool call: text for the agent, PNG images in order,
// whether the call failed in a way the agent should see and correct, and the
// project folder the images were made from (where they are saved).
//
//   co_return ToolOutput{"Rendered frame 12.", {png}, false, call.project.root};

#include <QByteArray>

#include <filesystem>
#include <string>
#include <vector>

namespace zoetra {

struct ToolOutput {
    std::string text;
    std::vector<QByteArray> images;
    bool isError = false;
    std::filesystem::path project{};
};

} // namespace zoetra
