#pragma once

#include "kit/core/agents/SessionScope.hpp"

#include <QCoro/QCoroTask>

#include <functional>
#include <string>

namespace zoetra {

class AgentTurns;

/// The agent turns the program starts on its own (a generation's steps, the
/// storyboard's requests), as the concerns that start them use them: one turn
/// in a scope, shown in its chat under a label, and the Stop of every running
/// turn. The model binds them to its agent turns; a test binds them to a script.
struct ProgramTurns {
    /// Runs one turn in `scope`; returns whether it ran to its end. A scope
    /// whose chat already runs a turn refuses it at once.
    std::function<QCoro::Task<bool>(SessionScope scope, std::string message, std::string label)> run;
    /// Interrupts every running turn; each ends once its agent has stopped.
    std::function<void()> interruptAll;

    /// The program's turns through `turns`, which outlives every holder of them.
    static ProgramTurns of(AgentTurns& turns);
};

} // namespace zoetra
