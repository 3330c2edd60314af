#include "kit/core/timing/ResolvedScene.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"
#include "kit/core/timing/ResolvedLayerFields.hpp"

namespace zoetra {

ResolvedScene::Transition ResolvedScene::Transition::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return Transition{reader.required("type").string(), reader.required("duration").number()};
}

JSONValue ResolvedScene::Transition::toJSON() const
{
    return JSONValue::object({{"type", type}, {"duration", duration}});
}

ResolvedScene::Span ResolvedScene::Span::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return Span{reader.required("start").number(), reader.required("end").number()};
}

JSONValue ResolvedScene::Span::toJSON() const
{
    return JSONValue::object({{"start", start}, {"end", end}});
}

ResolvedScene::Layer ResolvedScene::Layer::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    Layer layer;
    layer.id = reader.required("id").string();
    layer.name = reader.required("name").string();
    layer.type = reader.required("type").string();
    layer.props = reader.required("props").map(&DocumentReader::any);
    for (const LayerFieldInfo& field : layerFields)
        layer.*resolvedMember(field.field) = reader.required(field.key).number();
    layer.in = reader.required("in").number();
    layer.out = reader.required("out").number();
    layer.hidden = reader.required("hidden").boolean();
    layer.locked = reader.required("locked").boolean();
    layer.global = reader.required("global").boolean();
    return layer;
}

JSONValue ResolvedScene::Layer::toJSON() const
{
    JSONValue result = JSONValue::object({
        {"id", id},
        {"name", name},
        {"type", type},
        {"props", jsonObject(props)},
        {"in", in},
        {"out", out},
        {"hidden", hidden},
        {"locked", locked},
        {"global", global},
    });
    for (const LayerFieldInfo& field : layerFields)
        result.set(field.key, JSONValue(this->*resolvedMember(field.field)));
    return result;
}

const ResolvedScene::Layer* ResolvedScene::layer(std::string_view id) const
{
    for (const Layer& candidate : layers)
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

ResolvedScene ResolvedScene::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    ResolvedScene scene;
    scene.sceneId = reader.required("sceneId").string();
    scene.start = reader.required("start").number();
    scene.transitionIn = reader.optional("transitionIn", &DocumentReader::as<Transition>);
    scene.duration = reader.required("duration").number();
    scene.fps = reader.required("fps").number();
    scene.width = reader.required("width").integer();
    scene.height = reader.required("height").integer();
    scene.background = reader.required("background").string();
    scene.cues = reader.required("cues").map(&DocumentReader::as<Span>);
    scene.cueEasings = reader.required("cueEasings").map(&DocumentReader::string);
    scene.layers = reader.required("layers").list(&DocumentReader::as<Layer>);
    scene.beats = reader.required("beats").doubles();
    scene.downbeats = reader.required("downbeats").doubles();
    return scene;
}

JSONValue ResolvedScene::toJSON() const
{
    JSONValue result = JSONValue::object({
        {"sceneId", sceneId},
        {"start", start},
        {"duration", duration},
        {"fps", fps},
        {"width", width},
        {"height", height},
        {"background", background},
        {"cues", jsonObject(cues)},
        {"cueEasings", jsonObject(cueEasings)},
        {"layers", jsonArray(layers)},
        {"beats", jsonArray(beats)},
        {"downbeats", jsonArray(downbeats)},
    });
    putOptional(result, "transitionIn", transitionIn);
    return result;
}

} // namespace zoetra
