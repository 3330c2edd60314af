#include "kit/agents/AgentHarness.hpp"

namespace zoetra {

QCoro::Task<std::vector<AgentModel>> AgentHarness::models(AgentInstallation) const { co_return {}; }

} // namespace zoetra
