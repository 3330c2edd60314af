/*
 * Converts a beat analysis to and from JSON and hashes it. Reading goes through `DocumentReader`,
 * so the first missing or mistyped member throws with its path; writing uses the same keys, so
 * written output can be read back. Only presence and kind are checked: the order of times and the
 * range of values are taken as they come.
 */
#include "kit/core/documents/MusicAnalysis.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"
#include "kit/core/json/HashCombine.hpp"

namespace zoetra {
namespace {

void hashTimes(std::size_t& seed, const std::vector<double>& values)
{
    // The count marks where a list ends. Without it, beats {1, 2} with no downbeats would feed in
    // the same numbers as beats {1} with downbeats {2}.
    hashCombine(seed, values.size());
    for (double value : values)
        hashCombine(seed, value);
}

} // namespace

MusicAnalysis::Phrase MusicAnalysis::Phrase::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return Phrase{reader.required("start").number(), reader.required("end").number(),
                  reader.required("label").string(), reader.required("energy").number()};
}

JSONValue MusicAnalysis::Phrase::toJSON() const
{
    return JSONValue::object({{"start", start}, {"end", end}, {"label", label}, {"energy", energy}});
}

MusicAnalysis MusicAnalysis::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    // The values follow the declaration order of the fields. Swapping `beats` and `downbeats`
    // would still compile, as both are lists of doubles.
    return MusicAnalysis{reader.required("bpm").number(), reader.required("beats").doubles(),
                         reader.required("downbeats").doubles(),
                         reader.required("phrases").list(&DocumentReader::as<Phrase>),
                         reader.required("duration").number()};
}

JSONValue MusicAnalysis::toJSON() const
{
    return JSONValue::object({{"bpm", bpm},
                              {"beats", jsonArray(beats)},
                              {"downbeats", jsonArray(downbeats)},
                              {"phrases", jsonArray(phrases)},
                              {"duration", duration}});
}

} // namespace zoetra

// Covers the same four fields that equality compares; a field added to the struct belongs here
// too.
std::size_t std::hash<zoetra::MusicAnalysis::Phrase>::operator()(
    const zoetra::MusicAnalysis::Phrase& phrase) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, phrase.start);
    zoetra::hashCombine(seed, phrase.end);
    zoetra::hashCombine(seed, phrase.label);
    zoetra::hashCombine(seed, phrase.energy);
    return seed;
}

std::size_t std::hash<zoetra::MusicAnalysis>::operator()(const zoetra::MusicAnalysis& analysis) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, analysis.bpm);
    zoetra::hashTimes(seed, analysis.beats);
    zoetra::hashTimes(seed, analysis.downbeats);
    zoetra::hashCombine(seed, analysis.phrases.size());
    for (const auto& phrase : analysis.phrases)
        zoetra::hashCombine(seed, phrase);
    zoetra::hashCombine(seed, analysis.duration);
    return seed;
}
