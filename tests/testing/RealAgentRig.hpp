#pragma once

// The application model as the program builds it, talking to a real coding
// agent program (installed into tests/npm by the install script) that talks to
// a scripted model service on 127.0.0.1: the real tool host with its tool
// server and headless renderer, the real git history and file watcher, the
// agent choice's own harnesses (the model's own scene builds are stand-ins;
// the tools build the scenes they render themselves). The agent runs with a temporary home, no credentials of the user,
// and a proxy that leads nowhere for anything but loopback. Every wait is bounded.

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/EditHistory.hpp"
#include "app/session/AppModel.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/ScriptedModelService.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <chrono>
#include <filesystem>
#include <ostream>

namespace zoetra::test {

/// How long a real agent program may take for one turn. Alone a turn takes
/// seconds; the bound is for a loaded two-core machine (OpenCode's first
/// start sets itself up for a while), and only a turn that never ends waits it out.
constexpr std::chrono::milliseconds realTurnLimit = std::chrono::minutes(4);

/// The agent programs and the dialect each one's model service speaks.
enum class AgentProgram { claudeCode, codex, openCode };

/// An agent program with the name its test cases carry.
struct NamedAgentProgram {
    const char* name;
    AgentProgram program;
};

inline void PrintTo(const NamedAgentProgram& named, std::ostream* out) { *out << named.name; }

/// Every real agent program, for a test run once with each.
inline constexpr NamedAgentProgram everyAgentProgram[] = {
    {"ClaudeCode", AgentProgram::claudeCode},
    {"Codex", AgentProgram::codex},
    {"OpenCode", AgentProgram::openCode},
};

inline ScriptedModelService::Dialect dialectOf(AgentProgram program)
{
    switch (program) {
    case AgentProgram::claudeCode:
        return ScriptedModelService::Dialect::anthropicMessages;
    case AgentProgram::codex:
        return ScriptedModelService::Dialect::openAIResponses;
    case AgentProgram::openCode:
        break;
    }
    return ScriptedModelService::Dialect::openAIChatCompletions;
}

class RealAgentRig {
public:
    /// The scene every turn works on: "intro", one second, red.
    static constexpr const char* redScene = R"({"id":"intro","duration":{"ms":1000},"background":"#ff0000"})";

    explicit RealAgentRig(AgentProgram program) : service(dialectOf(program)), program_(program)
    {
        project.writeScenes({{"intro", 1000, "[]", ""}});
        project.write("scenes/intro/scene.json", redScene);
        writeWrapper();
        writeConfiguration();
    }

    /// The installed program, or an empty path when the install script did not run.
    std::filesystem::path executable() const
    {
        const std::filesystem::path tools = std::filesystem::path(ZOETRA_TEST_SOURCE_DIR) / "npm" / "node_modules";
        const std::filesystem::path path = program_ == AgentProgram::claudeCode ? tools / ".bin" / "claude"
                                           : program_ == AgentProgram::codex    ? tools / ".bin" / "codex"
                                                                                : tools / "opencode-linux-x64-baseline" / "bin" / "opencode";
        return std::filesystem::exists(path) ? path : std::filesystem::path();
    }

    /// Makes the model, selects the agent and opens the project, as the program
    /// does at launch; false when that did not finish in time.
    bool launch(ShellEnvironment::Environment extra = {})
    {
        auto variables = environment();
        for (auto& [name, value] : extra)
            variables[name] = value;
        settings.set("lastProject", project.root().string());
        settings.set("agent.selected", std::string(harnessId()));
        model_ = std::make_unique<AppModel>(AppModel::Services{
            settings,
            std::make_shared<BootClockTimerSource>(),
            [] { return std::make_unique<NullAudioOutput>(); },
            std::make_shared<ShellEnvironment>(variables),
            [] { return std::make_unique<FakeSceneBuilder>(std::make_shared<FakeSceneBuilder::Record>()); },
            [] { return std::make_unique<LoopbackToolHost>(); },
            [](std::filesystem::path root) { return std::make_shared<ProjectHistory>(std::move(root)); },
            InotifyFileWatcher::factory(),
            std::make_shared<FakeFileChooser>(),
            std::make_shared<FakeDesktopServices>(),
            notifications.notifier(),
        });
        model_->editorAppeared();
        return waitUntil(
            [this] {
                return model_->agentAvailability().detectionFinished() && model_->editHistory().position().has_value();
            },
            std::chrono::minutes(1));
    }

    AppModel& model() { return *model_; }

    /// Sends a message from the chat on screen and waits until its turn has ended.
    bool turn(const std::string& text)
    {
        const std::string key = model_->currentScopeKey();
        const Conversation& conversation = model_->conversation();
        const std::size_t before = conversation.chats().contains(key) ? conversation.chats().at(key).size() : 0;
        model_->turns().send(text);
        return waitUntil(
            [&] {
                const auto chat = conversation.chats().find(key);
                return chat != conversation.chats().end() && chat->second.size() > before &&
                       !conversation.busyScopes().contains(key);
            },
            realTurnLimit);
    }

    /// The temporary home folder the program runs with, where its own settings live.
    const std::filesystem::path& home() const { return home_.path(); }

    /// Every argument of every run of the program, one per line.
    std::string commandLines() const { return readFile(home_.path() / "arguments.log"); }

    /// The model's call of the program's own shell tool, running `command`
    /// for at most ten minutes.
    ScriptedStep shellCall(const std::string& command) const
    {
        switch (program_) {
        case AgentProgram::claudeCode:
            return ScriptedStep::call("Bash", JSONValue::object({{"command", command}, {"description", "Run"}, {"timeout", 600000}}));
        case AgentProgram::codex:
            return ScriptedStep::call("exec_command", JSONValue::object({{"cmd", command}, {"yield_time_ms", 600000}}));
        case AgentProgram::openCode:
            break;
        }
        return ScriptedStep::call("bash", JSONValue::object({{"command", command}, {"description", "Run"}, {"timeout", 600000}}));
    }

    ProjectFixture project;
    ScriptedModelService service;
    InMemorySettingsStore settings;
    FakeNotifications notifications;

private:
    const char* harnessId() const
    {
        return program_ == AgentProgram::claudeCode ? "claude-code" : program_ == AgentProgram::codex ? "codex" : "opencode";
    }
    const char* commandName() const
    {
        return program_ == AgentProgram::claudeCode ? "claude" : program_ == AgentProgram::codex ? "codex" : "opencode";
    }

    /// The program under its own name on the PATH: a script that notes its
    /// arguments and runs the installed program in its place.
    void writeWrapper() const
    {
        const std::filesystem::path wrapper = home_.path() / "bin" / commandName();
        writeFile(wrapper, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (home_.path() / "arguments.log").string() + "'\nexec '" +
                               executable().string() + "' \"$@\"\n");
        std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    }

    /// The program's own configuration in the temporary home, naming the scripted service.
    void writeConfiguration() const
    {
        if (program_ == AgentProgram::codex)
            writeFile(home_.path() / ".codex" / "config.toml",
                      "model = \"scripted-model\"\nmodel_provider = \"scripted\"\n\n[model_providers.scripted]\n"
                      "name = \"Scripted\"\nbase_url = \"" + service.baseURL() + "/v1\"\nwire_api = \"responses\"\n"
                      // One retry each, so that a failing service ends a turn soon.
                      "env_key = \"SCRIPTED_API_KEY\"\nrequest_max_retries = 1\nstream_max_retries = 1\n");
        // An OpenAI-compatible provider with a price, so that a turn reports a
        // cost. (OpenCode retries a failing service on a schedule of its own,
        // which no setting shortens: about a minute and a half.)
        if (program_ == AgentProgram::openCode)
            writeFile(home_.path() / ".config" / "opencode" / "opencode.json",
                      R"({"autoupdate":false,"share":"disabled","model":"scripted/scripted-model","small_model":"scripted/scripted-model",)"
                      R"("provider":{"scripted":{"npm":"@ai-sdk/openai-compatible","name":"Scripted","options":{"baseURL":")" +
                          service.baseURL() + R"(/v1","apiKey":"scripted-key"},)"
                      R"("models":{"scripted-model":{"name":"Scripted model","cost":{"input":1000,"output":1000}}}}}})");
    }

    ShellEnvironment::Environment environment() const
    {
        const std::string home = home_.path().string();
        return {
            {"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CACHE_HOME", home + "/.cache"},
            {"XDG_STATE_HOME", home + "/.local/state"},
            {"PATH", home + "/bin:/usr/bin:/bin"},
            // No login shell to capture from: the agent gets this environment as it is.
            {"SHELL", "/nonexistent/shell"},
            {"LANG", "C.UTF-8"},
            // Anything but loopback goes to a port where nothing listens.
            {"HTTPS_PROXY", "http://127.0.0.1:9"},
            {"HTTP_PROXY", "http://127.0.0.1:9"},
            {"NO_PROXY", "127.0.0.1,localhost"},
            {"ANTHROPIC_BASE_URL", service.baseURL()},
            {"ANTHROPIC_API_KEY", "scripted-key"},
            {"DISABLE_AUTOUPDATER", "1"},
            {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
            // One retry each, so that a failing service ends a turn soon.
            {"CLAUDE_CODE_MAX_RETRIES", "1"},
            {"CODEX_HOME", home + "/.codex"},
            {"SCRIPTED_API_KEY", "scripted-key"},
            {"OPENCODE_DISABLE_MODELS_FETCH", "1"},
            {"OPENCODE_DISABLE_AUTOUPDATE", "1"},
        };
    }

    AgentProgram program_;
    TemporaryFolder home_;
    std::unique_ptr<AppModel> model_;
};

} // namespace zoetra::test
