#include "kit/agents/AgentHarness.hpp"

namespace zoetra {

QCoro::Task<std::vector<AgentModel>> AgentHarness::models(AgentInstallation) const { co_return {}; }

std::unique_ptr<AgentHarness> AgentHarness::withoutTools() const
{
    std::unique_ptr<AgentHarness> copy = clone();
    copy->toolsSwitchedOff_ = true;
    return copy;
}

} // namespace zoetra
