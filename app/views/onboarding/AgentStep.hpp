#pragma once

#include "app/views/onboarding/OnboardingConcerns.hpp"

#include <QWidget>

#include <map>
#include <optional>
#include <string>

class QGridLayout;
class QPushButton;

namespace zoetra {

class AgentCard;
class CustomAgentFields;

/// Step 1 of the welcome flow: every kind of agent as a card, found ones
/// with their version, missing ones with their install command, and the
/// custom card with the fields that describe any command-line agent. Until
/// the first detection ends it shows a searching row instead. The chosen
/// card's harness id is the step's `agentID`, which the flow owns and
/// applies when the step is left.
class AgentStep : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Choose your coding agent";
    static constexpr const char* detail = "Reelcraft drives the agent already on your Mac \u2014 your login, your plan, "
                                          "your settings and plugins. It never resells AI.";

    explicit AgentStep(OnboardingConcerns concerns, QWidget* parent = nullptr);

    const std::optional<std::string>& agentID() const { return agentID_; }
    /// Marks the card of `id` as chosen (the flow's pre-selection, or a click).
    void setAgentID(std::optional<std::string> id);

    /// The card of a harness id; null while there is none.
    AgentCard* card(const std::string& harnessID) const;
    bool searching() const;
    QPushButton& searchAgainButton() const { return *searchAgain_; }
    CustomAgentFields& customFields() const { return *customFields_; }

signals:
    void agentIDChanged();

private:
    void showOptions();

    OnboardingConcerns concerns_;
    std::optional<std::string> agentID_;
    QWidget* searchingRow_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    std::map<std::string, AgentCard*> cards_;
    CustomAgentFields* customFields_;
    QPushButton* searchAgain_;
};

} // namespace zoetra
