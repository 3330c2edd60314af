#pragma once

#include "app/tools/RenderQueue.hpp"
#include "app/tools/ToolHost.hpp"
#include "app/tools/ToolHostState.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace zoetra {

class HTTPServer;

/// The tool host of the running application: the tool server on a loopback
/// port with the six editor tools, the in-project command's files, and one
/// render queue with one reused off-screen renderer for tool renders and
/// scene thumbnails.
///
///     LoopbackToolHost host;
///     co_await host.start(context);      // listens on 127.0.0.1, once
///     host.install(projectRoot);         // .zoetra/server.json, .zoetra/bin/zoetra
///     auto tooling = host.tooling(SessionScope::scene("intro"));
///
/// The tools read the open project and the selected scene from the context,
/// and ask its approver about tools. Main thread only.
///
/// Each project's `.zoetra/renders` keeps the renders of its last few agent
/// turns and of every turn still running (`rendersFolder`); older ones go
/// when the project is installed and when one of its turns ends.
class LoopbackToolHost : public ToolHost {
public:
    /// Without a renderer factory, renders use headless Chromium at the video
    /// size; without a command, the resource folder's `cli/zoetra` is installed.
    explicit LoopbackToolHost(RenderQueue::MakeRenderer makeRenderer = {}, std::filesystem::path command = {});
    ~LoopbackToolHost() override;

    const std::string& token() const override { return token_; }
    std::uint16_t port() const override { return port_; }

    QCoro::Task<void> start(ToolContext context) override;
    void install(const std::filesystem::path& root) override;
    std::optional<AgentTooling> tooling(const SessionScope& scope) const override;
    QCoro::Task<std::optional<QImage>> thumbnail(Project project, std::string sceneId, double at, int width) override;
    Hold holdForTurn(const std::filesystem::path& root) override;

private:
    const std::string token_;
    std::uint16_t port_ = 0;
    std::unique_ptr<HTTPServer> http_;
    const std::shared_ptr<ToolHostState> state_;
    const std::filesystem::path command_;
};

} // namespace zoetra
