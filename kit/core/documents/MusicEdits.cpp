// The edits that follow an import: removing the music, moving its offset and
// moving the bar grid by whole beats.
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/MusicDocuments.hpp"
#include "kit/core/documents/MusicEdits.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/DecimalRounding.hpp"

#include <cmath>

namespace zoetra::MusicEdits {
namespace {

using MusicDocuments::loadAudioAnalysis;
using MusicDocuments::writeAudioAnalysis;

constexpr int beatsPerBar = 4;
constexpr double sameBeat = 0.002;

} // namespace

DocumentChanges removeMusic(const std::filesystem::path& root)
{
    std::error_code ignored;
    std::filesystem::remove(root / "audio.json", ignored);
    std::filesystem::remove(root / ".zoetra" / "waveform.json", ignored);
    OrderedJSON timeline = readOrderedDocument(root, "timeline.json");
    timeline.set("audio", OrderedJSON::array({}));
    return {{writeProjectDocument(root, "timeline.json", timeline.formatted())}, {"audio.json"}};
}

DocumentChanges setOffset(double seconds, const std::filesystem::path& root)
{
    AudioAnalysis analysis = loadAudioAnalysis(root);
    const double offset = roundedToDecimals(seconds, 3);
    analysis.offset = offset > 0 ? offset : 0.0;
    return {{writeAudioAnalysis(analysis, root)}, {}};
}

DocumentChanges shiftDownbeats(int beats, const std::filesystem::path& root)
{
    AudioAnalysis analysis = loadAudioAnalysis(root);
    if (analysis.downbeats.empty() || analysis.beats.empty())
        return {};
    const double first = analysis.downbeats.front();
    std::size_t index = 0;
    while (index < analysis.beats.size() && !(std::abs(analysis.beats[index] - first) < sameBeat))
        ++index;
    if (index == analysis.beats.size())
        return {};
    const long long phase = ((static_cast<long long>(index) + beats) % beatsPerBar + beatsPerBar) % beatsPerBar;
    analysis.downbeats.clear();
    for (std::size_t j = static_cast<std::size_t>(phase); j < analysis.beats.size(); j += beatsPerBar)
        analysis.downbeats.push_back(analysis.beats[j]);
    return {{writeAudioAnalysis(analysis, root)}, {}};
}

} // namespace zoetra::MusicEdits
