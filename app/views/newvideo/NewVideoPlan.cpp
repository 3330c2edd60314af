#include "app/views/newvideo/NewVideoPlan.hpp"

#include "kit/core/documents/StylePreset.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextCase.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace zoetra::newVideo {
namespace {

constexpr std::size_t suggestedWords = 4;

/// White space, line breaks included, and the seven punctuation categories.
bool separatesWords(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE))
        return true;
    switch (u_charType(c)) {
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

/// Up to `most` words of the text, in order.
std::vector<std::string> leadingWords(std::string_view text, std::size_t most)
{
    std::vector<std::string> words;
    std::string word;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length && words.size() < most;) {
        const int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c >= 0 && separatesWords(c)) {
            if (!word.empty())
                words.push_back(std::exchange(word, {}));
            continue;
        }
        word.append(text.substr(start, at - start));
    }
    if (!word.empty() && words.size() < most)
        words.push_back(word);
    return words;
}

std::string wholeNumber(double value) { return numbers::integer(static_cast<long long>(std::trunc(value))); }

} // namespace

std::string Fields::firstStyle() { return StylePreset::all().front().id; }

bool canCreate(std::string_view prompt, bool agentFound)
{
    return agentFound && unicode::graphemeCount(trimmingWhitespace(prompt)) >= shortestPrompt;
}

std::string suggestedName(std::string_view prompt)
{
    const std::vector<std::string> words = leadingWords(prompt, suggestedWords);
    if (words.empty())
        return "Untitled Video";
    std::string joined = words.front();
    for (std::size_t i = 1; i < words.size(); ++i)
        joined += " " + words[i];
    const std::vector<std::string> characters = textcase::characters(joined);
    std::string named = textcase::uppercased(characters.front());
    named.append(joined.substr(characters.front().size()));
    return named;
}

LengthSegments lengthSegments(double seconds)
{
    LengthSegments segments{{presetLengths.begin(), presetLengths.end()}, 0};
    const auto preset = std::find(presetLengths.begin(), presetLengths.end(), seconds);
    if (preset == presetLengths.end())
        segments.seconds.push_back(seconds);
    segments.selected = preset == presetLengths.end() ? presetLengths.size()
                                                      : static_cast<std::size_t>(preset - presetLengths.begin());
    return segments;
}

std::string lengthLabel(double seconds) { return wholeNumber(seconds) + "s"; }

double StepRange::stepped(double value, int steps) const
{
    return std::clamp(value + step * steps, lowest, highest);
}

std::string tempoLabel(double bpm) { return wholeNumber(bpm) + " BPM"; }

ColorButtons colorButtons(std::size_t colors) { return {colors < mostBrandColors, colors > 0}; }

std::string projectName(const Fields& fields)
{
    return nonEmpty(fields.name) ? fields.name : suggestedName(fields.prompt);
}

Brief brief(const Fields& fields)
{
    Brief made;
    made.name = projectName(fields);
    made.prompt = trimmingWhitespace(fields.prompt);
    made.seconds = fields.seconds;
    made.width = videoFormat::width(fields.format);
    made.height = videoFormat::height(fields.format);
    made.fps = newVideoFps;
    made.style = fields.style;
    made.styleNotes = fields.styleNotes;
    made.bpm = fields.bpm;
    for (const hexColor::RGB& color : fields.colors)
        made.brand.colors.push_back(hexColor::written(color));
    if (!fields.font.empty())
        made.brand.font = fields.font;
    return made;
}

} // namespace zoetra::newVideo
