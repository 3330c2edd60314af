#pragma once

#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/agents/AgentInstallation.hpp"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace zoetra {

/// Finds the program `name` along the login-shell PATH and the installers'
/// folders and probes its "--version" (10 seconds at most). None when the
/// program is not found; a probe that fails still counts as installed.
QCoro::Task<std::optional<AgentInstallation>> detectAgent(std::string name, std::string harnessID,
                                                          std::shared_ptr<ShellEnvironment> shell);

} // namespace zoetra
