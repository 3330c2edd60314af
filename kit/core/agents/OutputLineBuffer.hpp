#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// Cuts a child's standard output into lines as chunks arrive. A line ends at a
/// line feed (a carriage return before it stays part of the line); lines are
/// decoded as UTF-8 with invalid sequences replaced.
///
/// A line longer than the buffer's limit is left out whole: its bytes are
/// dropped as they arrive, so that an agent writing one endless line holds no
/// more than the limit in memory, and the line is counted (`takeLinesTooLong`).
class OutputLineBuffer {
public:
    /// The longest line kept, in bytes: far above what agents write in one
    /// event (a file's text, an image as base64), far below what fills memory.
    static constexpr std::size_t defaultMaxLineBytes = std::size_t{16} << 20;

    explicit OutputLineBuffer(std::size_t maxLineBytes = defaultMaxLineBytes) : maxLineBytes_(maxLineBytes) {}

    /// Appends `chunk` and returns the lines it completed, in order.
    std::vector<std::string> append(std::string_view chunk);

    /// The unfinished last line (decoded), leaving the buffer empty; empty
    /// when it is too long (and then counted).
    std::string takeRest();

    /// How many lines were left out as too long since the last call.
    std::size_t takeLinesTooLong();

private:
    /// Adds part of the current line, or drops it once the line is too long.
    void extend(std::string_view part);
    /// The current line, none when it was too long; starts the next line.
    std::optional<std::string> endLine();

    std::size_t maxLineBytes_;
    std::string pending_;
    bool tooLong_ = false;
    std::size_t linesTooLong_ = 0;
};

} // namespace zoetra
