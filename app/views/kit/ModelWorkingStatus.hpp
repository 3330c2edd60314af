#pragma once

#include "app/views/kit/WorkingStatus.hpp"

#include <string>

namespace zoetra {
class Conversation;
class Generation;
class OpenProject;

/// What the chats, the scenes and the generation tell about one scope's running turn, for its status line.
workingStatusText::Facts workingStatusFacts(const Conversation& conversation, const OpenProject& openProject,
                                            const Generation& generation, const std::string& scopeKey);

/// The status line of one conversation scope ("project" or "scene:<id>"),
/// kept up to date from the model's concerns: the title follows the working
/// layer, the generation and the scope; the detail and badge follow the chat's tool steps.
class ModelWorkingStatus : public WorkingStatus {
    Q_OBJECT
public:
    ModelWorkingStatus(const Conversation& conversation, const OpenProject& openProject, const Generation& generation,
                       std::string scopeKey, bool compact = false, QWidget* parent = nullptr);

    void setScopeKey(std::string scopeKey);
    const std::string& scopeKey() const { return scopeKey_; }

private:
    void refresh();

    const Conversation& conversation_;
    const OpenProject& openProject_;
    const Generation& generation_;
    std::string scopeKey_;
};

} // namespace zoetra
