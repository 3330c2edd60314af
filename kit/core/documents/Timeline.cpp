#include "kit/core/documents/Timeline.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"

namespace zoetra {

Timeline::Tempo Timeline::Tempo::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return Tempo{reader.required("bpm").number(), reader.required("offsetMs").number(),
                 reader.optional("beatsPerBar", &DocumentReader::integer)};
}

JSONValue Timeline::Tempo::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("bpm", JSONValue(bpm));
    result.set("offsetMs", JSONValue(offsetMs));
    if (beatsPerBar)
        result.set("beatsPerBar", JSONValue(static_cast<double>(*beatsPerBar)));
    return result;
}

Timeline::AudioTrack Timeline::AudioTrack::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return AudioTrack{reader.required("id").string(), reader.required("file").string(),
                      reader.optional("sync", &DocumentReader::boolean),
                      reader.optional("gainDb", &DocumentReader::number)};
}

JSONValue Timeline::AudioTrack::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("id", JSONValue(id));
    result.set("file", JSONValue(file));
    putOptional(result, "sync", sync);
    putOptional(result, "gainDb", gainDb);
    return result;
}

Timeline::Transition Timeline::Transition::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return Transition{reader.required("type").string(), reader.required("dur").as<TimeSpan>()};
}

JSONValue Timeline::Transition::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("type", JSONValue(type));
    result.set("dur", dur.toJSON());
    return result;
}

Timeline Timeline::fromJSON(const JSONValue& value)
{
    const DocumentReader reader(value, {});
    Timeline timeline;
    timeline.version = reader.required("version").integer();
    timeline.name = reader.required("name").string();
    timeline.fps = reader.required("fps").number();
    timeline.width = reader.required("width").integer();
    timeline.height = reader.required("height").integer();
    timeline.tempo = reader.optional("tempo", &DocumentReader::as<Tempo>);
    timeline.scenes = reader.required("scenes").list(&DocumentReader::string);
    timeline.audio = reader.required("audio").list(&DocumentReader::as<AudioTrack>);
    timeline.layers = reader.optional("layers", [](const DocumentReader& layers) {
        return layers.list(&DocumentReader::as<SceneDocument::Layer>);
    });
    timeline.transitions = reader.optional("transitions", [](const DocumentReader& transitions) {
        return transitions.map(&DocumentReader::as<Transition>);
    });
    return timeline;
}

JSONValue Timeline::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("version", JSONValue(static_cast<double>(version)));
    result.set("name", JSONValue(name));
    result.set("fps", JSONValue(fps));
    result.set("width", JSONValue(static_cast<double>(width)));
    result.set("height", JSONValue(static_cast<double>(height)));
    putOptional(result, "tempo", tempo);
    result.set("scenes", jsonArray(scenes));
    result.set("audio", jsonArray(audio));
    if (layers)
        result.set("layers", jsonArray(*layers));
    if (transitions)
        result.set("transitions", jsonObject(*transitions));
    return result;
}

} // namespace zoetra
