#pragma once

#include "kit/agents/AgentConnectionCheck.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <QLocale>
#include <QString>

#include <string>
#include <vector>

// What the model step's connection row says, from plain values: the state of
// the check, its texts and icon, and the step's own header.
namespace zoetra::connectionStatus {

/// The check as the step holds it.
struct State {
    enum class Phase { idle, running, passed, failed };
    Phase phase = Phase::idle;
    double seconds = 0;
    std::string failure;
    friend bool operator==(const State&, const State&) = default;
};

/// The state a finished check leaves, its texts naming the agent `name`.
State finished(const AgentConnectionCheck::Outcome& outcome, const std::string& name);

/// The seconds with one decimal, in `locale`'s digits and separator ("3.0", "3,0").
QString secondsText(double seconds, const QLocale& locale);

/// The row's status: its symbol and text, and the check button's title.
struct Row {
    QString symbol; ///< empty while running (a spinner stands there)
    QString text;
    QString buttonTitle;
    bool buttonEnabled = true;
};
Row row(const State& state, const std::string& name, const QLocale& locale);

/// The name the step gives the agent: the first option's with `agentID`, else "your agent".
std::string agentName(const std::vector<AgentChoice::Option>& options, const std::string& agentID);

/// The header of the model step: the custom agent is checked, not given a model.
struct Header {
    QString title;
    QString detail;
};
Header header(const std::string& agentID);

} // namespace zoetra::connectionStatus
