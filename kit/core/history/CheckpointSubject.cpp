/*
 * Reduces a free-form message to one line for a commit: it picks a line, repairs it, blanks its
 * control characters and then cuts it, in that order.
 */
#include "kit/core/history/CheckpointSubject.hpp"

#include "kit/core/history/HistoryTexts.hpp"
#include "kit/core/text/TextCase.hpp"
#include "kit/core/text/TextSplitting.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/text/Utf8.hpp"

#include <algorithm>
#include <vector>

namespace zoetra {
namespace {

constexpr std::size_t subjectLength = 120;

/// Well-formed UTF-8 `text` with each control character (U+0000 to U+001F,
/// U+007F to U+009F) replaced by a space.
std::string controlsAsSpaces(std::string_view text)
{
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // U+0080 to U+009F are the byte pairs C2 80 to C2 9F, and both bytes become one space; C2
        // A0 is kept.
        const bool c1 = byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
        if (byte < 0x20 || byte == 0x7f || c1) {
            result += ' ';
            at += c1 ? 1 : 0;
        } else {
            result += text[at];
        }
    }
    return result;
}

} // namespace

std::string checkpointSubject(std::string_view message)
{
    const std::vector<std::string> lines = nonEmptyPieces(message, '\n');
    // A message of newlines alone has no pieces, so it is used whole and ends up as spaces.
    const std::string line = controlsAsSpaces(utf8::repaired(lines.empty() ? message : std::string_view(lines.front())));
    const std::vector<std::string> characters = textcase::characters(line);
    std::string subject;
    for (std::size_t index = 0; index < std::min(characters.size(), subjectLength); ++index)
        subject += characters[index];
    // Tested after the cut, so 120 spaces followed by text count as untitled.
    if (trimmingWhitespace(subject).empty())
        return historytexts::untitled;
    return subject;
}

} // namespace zoetra
