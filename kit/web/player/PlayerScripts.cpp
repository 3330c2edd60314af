#include "kit/web/player/PlayerScripts.hpp"

#include "kit/core/text/PercentEncoding.hpp"

#include <algorithm>

namespace zoetra::PlayerScripts {

QString moduleUrl(const std::string& sceneId, const std::string& versionTag)
{
    return QStringLiteral("/build/") + QString::fromStdString(percentEncoded(sceneId)) + QStringLiteral(".mjs?v=") +
           QString::fromStdString(percentEncoded(versionTag));
}

std::string sceneTiming(const ResolvedScene& scene)
{
    return scene.toJSON().encoded();
}

QJsonObject videoEntry(const ResolvedScene& scene, const std::string& versionTag)
{
    ResolvedScene own = scene;
    std::erase_if(own.layers, [](const ResolvedScene::Layer& layer) { return layer.global; });
    QJsonValue transition;
    if (scene.transitionIn)
        transition = QJsonObject{{QStringLiteral("type"), QString::fromStdString(scene.transitionIn->type)},
                                 {QStringLiteral("duration"), scene.transitionIn->duration}};
    return QJsonObject{{QStringLiteral("module"), moduleUrl(scene.sceneId, versionTag)},
                       {QStringLiteral("timing"), QString::fromStdString(sceneTiming(own))},
                       {QStringLiteral("start"), scene.start},
                       {QStringLiteral("transitionIn"), transition}};
}

std::string videoPayload(long long width, long long height, double fps, const std::vector<ResolvedScene::Layer>& layers)
{
    JSONValue::Array layerValues;
    for (const auto& layer : layers)
        layerValues.push_back(layer.toJSON());
    return JSONValue::object({{"width", JSONValue(width)},
                              {"height", JSONValue(height)},
                              {"fps", JSONValue(fps)},
                              {"layers", JSONValue(std::move(layerValues))}})
        .encoded();
}

} // namespace zoetra::PlayerScripts
