#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The command line of one agent turn.
struct CLITurn {
    std::vector<std::string> arguments;
    /// Written to the program's standard input, which is then closed; none:
    /// standard input is the null device.
    std::optional<std::string> stdinText;

    bool operator==(const CLITurn&) const = default;
};

} // namespace zoetra
