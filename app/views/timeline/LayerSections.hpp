#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// What the layer timeline shows of the selected scene, top to bottom: the
/// header's count, the music lane, the "Whole video" section (its header, its
/// rows, then the "This scene" header) when the scene has whole-video layers,
/// the scene's own rows, and the empty state when it has none of its own.
///
/// Each list is numbered back to front and shown front to back: a row's
/// `stackIndex` is its layer's place in its own list (0 the back-most, the
/// bottom row), counted apart for whole-video and scene layers.
struct LayerSections {
    struct Header {
        std::string title;
        std::string symbol;
        std::optional<std::string> detail;
        friend bool operator==(const Header&, const Header&) = default;
    };
    struct Row {
        std::string layerId;
        int stackIndex = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    static const Header& wholeVideoHeader();
    static const Header& thisSceneHeader();

    /// The sections of `scene` (none when no scene is selected); the music lane
    /// shows only for a selected scene while a waveform is loaded.
    static LayerSections of(const ResolvedScene* scene, bool waveformLoaded);

    /// Every layer of the scene, whole-video layers included.
    int layerCount = 0;
    bool musicLane = false;
    /// Both section headers show exactly when this list is not empty.
    std::vector<Row> wholeVideoRows;
    std::vector<Row> sceneRows;
    /// The time a row's lane spans: the scene's duration, 1 s without a scene.
    double rowDuration = 1;

    bool showsSectionHeaders() const { return !wholeVideoRows.empty(); }
    bool showsEmptyState() const { return sceneRows.empty(); }
};

} // namespace zoetra
