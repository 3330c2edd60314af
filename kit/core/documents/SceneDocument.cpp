#include "kit/core/documents/SceneDocument.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"
#include "kit/core/documents/LayerFields.hpp"

namespace zoetra {
namespace {

std::map<std::string, JSONValue> propsFrom(const DocumentReader& reader)
{
    return reader.map(&DocumentReader::any);
}

} // namespace

SceneDocument::Layer SceneDocument::Layer::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    Layer layer;
    layer.id = reader.required("id").string();
    layer.name = reader.optional("name", &DocumentReader::string);
    layer.type = reader.required("type").string();
    layer.props = reader.optional("props", propsFrom);
    for (const LayerFieldInfo& field : layerFields)
        layer.*documentMember(field.field) = reader.optional(field.key, &DocumentReader::number);
    layer.in = reader.optional("in", &DocumentReader::as<TimeRef>);
    layer.out = reader.optional("out", &DocumentReader::as<TimeRef>);
    layer.hidden = reader.optional("hidden", &DocumentReader::boolean);
    layer.locked = reader.optional("locked", &DocumentReader::boolean);
    return layer;
}

JSONValue SceneDocument::Layer::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("id", JSONValue(id));
    putOptional(result, "name", name);
    result.set("type", JSONValue(type));
    if (props)
        result.set("props", jsonObject(*props));
    for (const LayerFieldInfo& field : layerFields)
        putOptional(result, field.key.data(), this->*documentMember(field.field));
    putOptional(result, "in", in);
    putOptional(result, "out", out);
    putOptional(result, "hidden", hidden);
    putOptional(result, "locked", locked);
    return result;
}

SceneDocument::Cue SceneDocument::Cue::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    Cue cue;
    cue.at = reader.required("at").as<TimeRef>();
    cue.dur = reader.optional("dur", &DocumentReader::as<TimeSpan>);
    cue.easing = reader.optional("easing", &DocumentReader::string);
    return cue;
}

JSONValue SceneDocument::Cue::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("at", at.toJSON());
    putOptional(result, "dur", dur);
    putOptional(result, "easing", easing);
    return result;
}

SceneDocument SceneDocument::fromJSON(const JSONValue& value)
{
    const DocumentReader reader(value, {});
    SceneDocument document;
    document.id = reader.required("id").string();
    document.name = reader.optional("name", &DocumentReader::string);
    document.duration = reader.required("duration").as<TimeSpan>();
    document.background = reader.optional("background", &DocumentReader::string);
    if (std::optional<DocumentReader> layers = reader.optional("layers"))
        document.layers = layers->list(&DocumentReader::as<Layer>);
    if (std::optional<DocumentReader> cues = reader.optional("cues"))
        document.cues = cues->map(&DocumentReader::as<Cue>);
    return document;
}

JSONValue SceneDocument::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("id", JSONValue(id));
    putOptional(result, "name", name);
    result.set("duration", duration.toJSON());
    putOptional(result, "background", background);
    result.set("layers", jsonArray(layers));
    result.set("cues", jsonObject(cues));
    return result;
}

} // namespace zoetra
