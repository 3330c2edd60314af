/*
 * Splits a scene's layers into the whole-video list and the scene's own, keeping their order, then
 * numbers and reverses each one for display. The result holds copied ids and numbers, so it may
 * outlive the scene.
 */
#include "app/views/timeline/LayerSections.hpp"

namespace zoetra {
namespace {

/// The list numbered from the back (0) and turned front to back.
std::vector<LayerSections::Row> frontToBack(const std::vector<const ResolvedScene::Layer*>& layers)
{
    std::vector<LayerSections::Row> rows;
    // Layers a, b, c from the back give rows c 2, b 1, a 0. The signed index starts at -1 for an
    // empty list, so the loop does not run.
    for (int index = static_cast<int>(layers.size()) - 1; index >= 0; --index)
        rows.push_back({layers[static_cast<size_t>(index)]->id, index});
    return rows;
}

} // namespace

const LayerSections::Header& LayerSections::wholeVideoHeader()
{
    static const Header header{"Whole video", "rectangle.stack", "Shown over every scene"};
    return header;
}

const LayerSections::Header& LayerSections::thisSceneHeader()
{
    static const Header header{"This scene", "film", std::nullopt};
    return header;
}

LayerSections LayerSections::of(const ResolvedScene* scene, bool waveformLoaded)
{
    LayerSections sections;
    // Without a scene the member defaults stand, with no music lane even if a waveform is loaded.
    if (!scene)
        return sections;
    std::vector<const ResolvedScene::Layer*> wholeVideo;
    std::vector<const ResolvedScene::Layer*> own;
    for (const ResolvedScene::Layer& layer : scene->layers)
        (layer.global ? wholeVideo : own).push_back(&layer);
    sections.layerCount = static_cast<int>(scene->layers.size());
    sections.musicLane = waveformLoaded;
    sections.wholeVideoRows = frontToBack(wholeVideo);
    sections.sceneRows = frontToBack(own);
    sections.rowDuration = scene->duration;
    return sections;
}

} // namespace zoetra
