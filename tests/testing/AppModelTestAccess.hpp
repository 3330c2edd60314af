#pragma once

#include "app/model/AppModel.hpp"

#include <memory>

namespace zoetra {

/// Reaches the model's internal state, which later operations (opening a
/// project, agent turns) set in the program.
class AppModelTestAccess {
public:
    // ---- Agent sessions ----
    static QCoro::Task<std::shared_ptr<AgentSession>> session(AppModel& model, SessionScope scope,
                                                              AgentInstallation installation,
                                                              std::filesystem::path root, TaskGuard guard)
    {
        return model.session(std::move(scope), std::move(installation), std::move(root), std::move(guard),
                             model.projectAlive_)
            .plain();
    }

    // ---- Agent turn ----
    static std::string turnContext(const AppModel& model, const SessionScope& scope, bool aboutSelection)
    {
        return model.turnContext(scope, aboutSelection);
    }
    static std::string beatDescription(const AppModel& model, const ResolvedScene& scene)
    {
        return model.beatDescription(scene);
    }

    // ---- What the program's own flows set: the playhead ----
    static void setPlayhead(AppModel& model, double seconds) { model.setPlayhead(seconds); }
};

} // namespace zoetra
