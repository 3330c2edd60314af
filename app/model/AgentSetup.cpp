#include "app/model/AgentSetup.hpp"

#include "app/model/AgentSignIn.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/model/FileChooser.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {

AgentSetup::AgentSetup(Services services, AgentChoice& agents, QObject* parent)
    : QObject(parent), services_(std::move(services)), agents_(agents)
{
}

void AgentSetup::copyToClipboard(const std::string& text) { services_.desktop->copyText(text); }

std::filesystem::path AgentSetup::programsFolder()
{
    return std::filesystem::path(ExecutableLocator::homeFolder()) / ".local" / "bin";
}

QCoro::Task<void> AgentSetup::chooseCustomExecutable() { return chooseExecutable(alive_).plain(); }

GuardedTask<> AgentSetup::chooseExecutable(TaskGuard)
{
    const auto chooser = services_.files;
    const std::optional<std::filesystem::path> chosen = co_await chooser->chooseAnyFile("Choose", programsFolder());
    if (!chosen)
        co_return;
    CustomAgentConfig custom = agents_.custom();
    custom.executable = chosen->string();
    agents_.setCustom(std::move(custom));
}

void AgentSetup::openAgentSignIn(const std::filesystem::path& executable)
{
    const auto environment = ShellEnvironment::processEnvironment();
    std::filesystem::path script;
    try {
        script = agentSignIn::writeScript(executable, ShellEnvironment::shellPath(environment),
                                          std::filesystem::temp_directory_path());
    } catch (const std::exception&) {
        return;
    }
    detach(startSignInTerminal(std::move(script), alive_).plain());
}

GuardedTask<> AgentSetup::startSignInTerminal(std::filesystem::path script, TaskGuard)
{
    // The login shell's PATH finds a terminal installed where the user's start-up files point.
    const auto shell = services_.shell;
    const ShellEnvironment::Environment environment = co_await shell->resolve();
    if (const auto terminal = agentSignIn::terminalFor(script, environment))
        services_.desktop->startProgram(terminal->program, terminal->arguments, ShellEnvironment::processEnvironment());
}

QCoro::Task<AgentConnectionCheck::Outcome> AgentSetup::checkConnection(std::shared_ptr<const AgentHarness> harness,
                                                                       std::string folderPrefix) const
{
    return AgentConnectionCheck::run(std::move(harness), {std::move(folderPrefix), services_.timers});
}

} // namespace zoetra
