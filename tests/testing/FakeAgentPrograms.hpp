#pragma once

#include "kit/agents/ShellEnvironment.hpp"

#include "testing/TemporaryFolder.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace zoetra::test {

/// Agent programs that answer "--version" and print a fixed model list, in a
/// temporary folder that is the whole PATH of the shell environment they are
/// found through. Codex's models come from its cache file instead.
///
///   FakeAgentPrograms agents;
///   agents.install("opencode", "b/x\nA/y\n");
///   AgentChoice choice(settings, agents.shell());
class FakeAgentPrograms {
public:
    FakeAgentPrograms()
        : shell_(std::make_shared<ShellEnvironment>(
              ShellEnvironment::Environment{{"PATH", (root_.path() / "bin").string()},
                                            {"SHELL", (root_.path() / "no-shell").string()},
                                            {"CODEX_HOME", (root_.path() / "codex-home").string()}}))
    {
        std::filesystem::create_directories(root_.path() / "bin");
        std::filesystem::create_directories(root_.path() / "codex-home");
    }

    std::shared_ptr<ShellEnvironment> shell() const { return shell_; }

    /// A program `name` that prints `models` when asked for anything but its
    /// version. Like OpenCode, it first reads its standard input to the end: a
    /// probe or a list whose input were left open would hang until its limit.
    void install(const std::string& name, const std::string& models = "") const
    {
        const auto path = root_.path() / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\ncat > /dev/null\nif [ \"$1\" = --version ]; then echo 1.0; exit 0; fi\n"
                            << "printf '%s' '" << models << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    /// Codex's model cache, as the Codex program leaves it.
    void writeCodexModels(const std::string& json) const
    {
        std::ofstream(root_.path() / "codex-home" / "models_cache.json") << json;
    }

private:
    TemporaryFolder root_;
    std::shared_ptr<ShellEnvironment> shell_;
};

} // namespace zoetra::test
