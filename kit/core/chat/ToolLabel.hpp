#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// Plain phrases for the agent's tool steps, for a reader who is not a
/// programmer: "Edit · scenes/intro/Title.tsx" reads "Updated the scene",
/// "Bash · curl -O https://www.example.com/logo.svg" reads
/// "Downloaded from example.com", "mcp__zoetra__seam_check · intro" reads
/// "Checked the cut to the next scene". Every phrase lives in ToolLabel.cpp.
class ToolLabel {
public:
    ToolLabel() = delete;

    /// The phrase for a tool item's text (the tool name, " · " and a detail).
    /// A tool it does not know is shown by its name alone; an empty text
    /// gives the empty text.
    static std::string describe(std::string_view toolText);
};

} // namespace zoetra
