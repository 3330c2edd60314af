#pragma once

#include "app/tools/ToolContext.hpp"
#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/support/Hold.hpp"

#include <QImage>
#include <QCoro/QCoroTask>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {


/// The application's side of the tool server: it serves the editor tools to
/// agents, installs the in-project command into each opened project, keeps
/// each project's renders folder bounded, and renders scene thumbnails one
/// after another. One per process, made by the
/// application model; used on the main thread.
class ToolHost {
public:
    virtual ~ToolHost() = default;

    /// The tool server's bearer token for the life of the process.
    virtual const std::string& token() const = 0;
    /// The port the tool server listens on; 0 until it has started.
    virtual std::uint16_t port() const = 0;

    /// Takes `context` as what the tools read and do (a later start replaces
    /// it) and starts the tool server, once. Fails with the server's failure,
    /// leaving the port 0.
    virtual QCoro::Task<void> start(ToolContext context) = 0;
    /// Writes `.zoetra/server.json` and `.zoetra/bin/zoetra` into the project at
    /// `root`, makes its renders folder the current one and removes the
    /// renders there older than the project's last few turns; nothing before
    /// the server has started. Throws when a file cannot be written.
    virtual void install(const std::filesystem::path& root) = 0;
    /// What an agent session of `scope` needs to reach the tools; none before
    /// the server has started.
    virtual std::optional<AgentTooling> tooling(const SessionScope& scope) const = 0;
    /// One frame of the scene `sceneId` at `at` (a fraction of its length),
    /// `width` pixels wide; none when the scene is unknown or the render fails.
    virtual QCoro::Task<std::optional<QImage>> thumbnail(Project project, std::string sceneId, double at, int width) = 0;
    /// Held by an agent's turn of the project at `root` for as long as it
    /// runs: starts the tools' off-screen browser for the open project, so
    /// that the turn's first render finds it ready, and keeps it until no turn
    /// runs (then it is released when no render comes); marks the turn in the
    /// project's renders folder, and once it ends removes the renders older
    /// than the project's last few turns. Keeps nothing before the start.
    virtual Hold holdForTurn(const std::filesystem::path& root) = 0;
};

} // namespace zoetra
