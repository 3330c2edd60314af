/*
 * Folds a turn's editor context into its prompt; a missing or empty context adds no markers.
 */
#include "kit/core/agents/AgentMessage.hpp"

namespace zoetra {

std::string promptWithContext(const AgentMessage& message)
{
    if (!message.context || message.context->empty())
        return message.text;
    return "<editor-context>\n" + *message.context + "\n</editor-context>\n\n" + message.text;
}

} // namespace zoetra
