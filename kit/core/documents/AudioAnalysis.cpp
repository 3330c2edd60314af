#include "kit/core/documents/AudioAnalysis.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"

namespace zoetra {
namespace {

std::vector<double> shifted(const std::vector<double>& times, double offset)
{
    std::vector<double> result;
    result.reserve(times.size());
    for (const double time : times)
        result.push_back(time - offset);
    return result;
}

} // namespace

AudioAnalysis AudioAnalysis::fromJSON(const JSONValue& value)
{
    const DocumentReader reader(value, {});
    AudioAnalysis analysis;
    analysis.track = reader.optional("track", &DocumentReader::string);
    analysis.file = reader.optional("file", &DocumentReader::string);
    analysis.bpm = reader.optional("bpm", &DocumentReader::number);
    analysis.offset = reader.optional("offset", &DocumentReader::number);
    analysis.duration = reader.optional("duration", &DocumentReader::number);
    analysis.beats = reader.required("beats").doubles();
    analysis.downbeats = reader.required("downbeats").doubles();
    analysis.phrases = reader.optional("phrases", [](const DocumentReader& phrases) {
        return phrases.list(&DocumentReader::as<Phrase>);
    });
    analysis.markers = reader.optional("markers", [](const DocumentReader& markers) {
        return markers.map(&DocumentReader::number);
    });
    return analysis;
}

JSONValue AudioAnalysis::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    putOptional(result, "track", track);
    putOptional(result, "file", file);
    putOptional(result, "bpm", bpm);
    putOptional(result, "offset", offset);
    putOptional(result, "duration", duration);
    result.set("beats", jsonArray(beats));
    result.set("downbeats", jsonArray(downbeats));
    if (phrases)
        result.set("phrases", jsonArray(*phrases));
    if (markers)
        result.set("markers", jsonObject(*markers));
    return result;
}

AudioAnalysis::VideoTime AudioAnalysis::inVideoTime() const
{
    const double shift = offset.value_or(0);
    VideoTime result{shifted(beats, shift), shifted(downbeats, shift), {}};
    for (const Phrase& phrase : phrases.value_or(std::vector<Phrase>{}))
        if (phrase.end - shift > 0)
            result.phrases.push_back(Phrase{phrase.start - shift, phrase.end - shift, phrase.label, phrase.energy});
    return result;
}

} // namespace zoetra
