#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// Cuts a child's standard output into lines as chunks arrive. A line ends at a
/// line feed (a carriage return before it stays part of the line); lines are
/// decoded as UTF-8 with invalid sequences replaced.
class OutputLineBuffer {
public:
    /// Appends `chunk` and returns the lines it completed, in order.
    std::vector<std::string> append(std::string_view chunk);

    /// The unfinished last line (decoded), leaving the buffer empty.
    std::string takeRest();

private:
    std::string pending_;
};

} // namespace zoetra
