#pragma once

#include "app/views/kit/Card.hpp"

#include <functional>

class QAbstractButton;
class QLabel;

namespace zoetra {

class AgentAvailability;

/// The art direction file's read error, on orange, with "Ask the Agent to
/// Fix It" (disabled without an agent), which calls `askToFix` (the repair
/// turn in the project chat) and leaves the sheet open.
class ErrorBanner : public Card {
    Q_OBJECT
public:
    ErrorBanner(const AgentAvailability& agent, std::function<void()> askToFix, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QAbstractButton& fixButton() const { return *fix_; }
    /// Follows whether an agent is there.
    void followAgent();

private:
    const AgentAvailability& agent_;
    QLabel* message_;
    QAbstractButton* fix_;
};

} // namespace zoetra
