#include "kit/agents/AgentDetection.hpp"

#include "kit/agents/ExecutableLocator.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/ProcessRunner.hpp"

namespace zoetra {

QCoro::Task<std::optional<AgentInstallation>> detectAgent(std::string name, std::string harnessID,
                                                          std::shared_ptr<ShellEnvironment> shell)
{
    using namespace std::chrono_literals;
    const auto environment = co_await shell->resolve();
    const auto executable = ExecutableLocator::find(name, environment);
    if (!executable)
        co_return std::nullopt;
    std::optional<std::string> version;
    try {
        ProcessSpec probe;
        probe.executable = *executable;
        probe.arguments.push_back("--version");
        probe.environment = environment;
        const auto output = co_await ProcessRunner::run(std::move(probe), 10s);
        version = trimmingWhitespace(output.standardOutput);
    } catch (const std::exception&) {
        // Found but not startable: installed, version unknown.
    }
    AgentInstallation installation;
    installation.harnessID = harnessID;
    installation.executable = *executable;
    installation.version = version;
    co_return installation;
}

} // namespace zoetra
