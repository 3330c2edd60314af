#include "kit/core/agents/TurnOutcome.hpp"

#include "kit/core/agents/TextTail.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/text/Utf8.hpp"

namespace zoetra {

AgentEvent closingEvent(ProcessEnd end, std::string_view standardError, bool completionExpected)
{
    if (!end.signalled && end.status == 0)
        return completionExpected ? AgentEvent::error(unfinishedTurnMessage) : AgentEvent::turnComplete();
    if (end.signalled)
        return AgentEvent::error(stoppedMessage);
    const std::string message = trimmingWhitespace(utf8::repaired(standardError));
    if (message.empty())
        return AgentEvent::error("Agent exited with status " + numbers::integer(end.status));
    return AgentEvent::error(lastCharacters(message, 600));
}

} // namespace zoetra
