#include "app/conversation/ProgramTurns.hpp"

#include "app/conversation/AgentTurns.hpp"

namespace zoetra {

ProgramTurns ProgramTurns::of(AgentTurns& turns)
{
    return {
        .run =
            [&turns](SessionScope scope, std::string message, std::string label) {
                return turns.runTurn(std::move(scope), std::move(message), false, std::move(label));
            },
        .interruptAll = [&turns] { turns.interruptAllAgents(); },
    };
}

} // namespace zoetra
