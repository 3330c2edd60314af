#pragma once

#include <string>

namespace zoetra {

/// Where a dragged layer edge has snapped to a beat: the scene time and the
/// beat's label ("Bar 3", "Beat 6"). The timeline panel owns it, the layer bars
/// set it while an edge sits on a beat, and the playhead line draws it.
struct SnapGuide {
    double time = 0;
    std::string label;
    friend bool operator==(const SnapGuide&, const SnapGuide&) = default;
};

} // namespace zoetra
