#pragma once

#include "app/views/kit/WorkingStatus.hpp"

#include <string>

namespace zoetra {
class AppModel;

/// What the model knows about one scope's running turn, for its status line.
workingStatusText::Facts workingStatusFacts(const AppModel& model, const std::string& scopeKey);

/// The status line of one conversation scope ("project" or "scene:<id>"),
/// kept up to date from the model: the title follows the working layer, the
/// generation and the scope; the detail and badge follow the chat's tool steps.
class ModelWorkingStatus : public WorkingStatus {
    Q_OBJECT
public:
    ModelWorkingStatus(AppModel& model, std::string scopeKey, bool compact = false, QWidget* parent = nullptr);

    void setScopeKey(std::string scopeKey);
    const std::string& scopeKey() const { return scopeKey_; }

private:
    void refresh();

    AppModel& model_;
    std::string scopeKey_;
};

} // namespace zoetra
