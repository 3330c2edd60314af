#pragma once

#include "app/views/newvideo/VideoFormat.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/text/HexColor.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The new-video sheet's decisions, without a window: its fields and their
// first values, what its controls offer for a value, when "Create & Draft
// Storyboard" may run, the name it suggests and the brief it makes.
namespace zoetra::newVideo {

/// Everything the sheet edits; each new sheet starts from `Fields{}`.
struct Fields {
    std::string prompt;
    std::string name;
    double seconds = 30;
    VideoFormat format = VideoFormat::landscape;
    /// The first built-in style's id.
    std::string style = firstStyle();
    std::string styleNotes;
    double bpm = 120;
    std::optional<std::filesystem::path> logo;
    std::vector<hexColor::RGB> colors;
    std::string font;
    std::optional<std::filesystem::path> music;

    static std::string firstStyle();
};

/// Create runs once the prompt, trimmed of white space and line breaks, has at
/// least eight user-perceived characters and a coding agent has been found.
bool canCreate(std::string_view prompt, bool agentFound);
inline constexpr std::size_t shortestPrompt = 8;

/// The first four words of the prompt (split at Unicode white space and
/// punctuation), one space apart, the first character upper-cased in full;
/// "Untitled Video" when there are none.
std::string suggestedName(std::string_view prompt);

/// The segments of the length picker: 15, 30, 45 and 60 seconds, and the
/// current length fifth when it is none of them; `selected` is the current one.
struct LengthSegments {
    std::vector<double> seconds;
    std::size_t selected = 0;
    friend bool operator==(const LengthSegments&, const LengthSegments&) = default;
};
inline constexpr std::array<double, 4> presetLengths{15, 30, 45, 60};
LengthSegments lengthSegments(double seconds);
/// A segment's label: the whole seconds and "s" ("35s").
std::string lengthLabel(double seconds);

/// A stepper's bounds and step.
struct StepRange {
    double lowest;
    double highest;
    double step;
    /// `value` moved by `steps` steps, kept within the bounds.
    double stepped(double value, int steps) const;
};
inline constexpr StepRange lengthRange{5, 180, 5};
inline constexpr StepRange tempoRange{60, 180, 1};
/// The tempo stepper's label: the whole beats and " BPM" ("120 BPM").
std::string tempoLabel(double bpm);

/// The brand colour buttons: plus while fewer than four colours, minus while there is one.
inline constexpr std::size_t mostBrandColors = 4;
struct ColorButtons {
    bool plus;
    bool minus;
    friend bool operator==(const ColorButtons&, const ColorButtons&) = default;
};
ColorButtons colorButtons(std::size_t colors);

/// The project's name: the typed name exactly as typed when it holds more
/// than white space, else the suggested name.
std::string projectName(const Fields& fields);
/// The brief that Create hands to the model with the logo and the music.
Brief brief(const Fields& fields);

} // namespace zoetra::newVideo
