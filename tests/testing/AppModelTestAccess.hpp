#pragma once

#include "app/model/AppModel.hpp"

namespace zoetra {

/// Reaches the model's internal state, which later operations (opening a
/// project, agent turns) set in the program.
class AppModelTestAccess {
public:
    // ---- What the program's own flows set: the playhead ----
    static void setPlayhead(AppModel& model, double seconds) { model.setPlayhead(seconds); }
};

} // namespace zoetra
