#pragma once

#include "app/tools/ToolHost.hpp"
#include "kit/core/project/Project.hpp"

#include "kit/support/Completion.hpp"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zoetra::test {

/// A tool host without a server: it "starts" on a fixed port, records the
/// projects it was installed into, and answers thumbnails with a plain image or the pictures set for them.
class FakeToolHost : public ToolHost {
public:
    const std::string& token() const override { return token_; }
    std::uint16_t port() const override { return port_; }

    QCoro::Task<void> start(ToolContext context) override
    {
        startedWith.emplace(std::move(context));
        if (startGate)
            co_await *startGate;
        if (failStart)
            throw Error(*failStart);
        port_ = 4242;
        co_return;
    }
    void install(const std::filesystem::path& root) override
    {
        note("tool files");
        if (failInstall)
            throw Error(*failInstall);
        installed.push_back(root);
    }
    std::optional<AgentTooling> tooling(const SessionScope& scope) const override
    {
        if (port_ == 0)
            return std::nullopt;
        return AgentTooling("zoetra", "http://127.0.0.1:4242/mcp?scope=" + scope.key(), token_, ".zoetra/bin/zoetra",
                            "approve");
    }
    Hold holdForTurn(const std::filesystem::path& root) override
    {
        ++warmUps;
        heldFor.push_back(root);
        ++*holding_;
        return Hold([holding = holding_] { --*holding; });
    }
    /// The turns holding the tools now.
    int turnsHeld() const { return *holding_; }
    QCoro::Task<std::optional<QImage>> thumbnail(Project, std::string sceneId, double at, int width) override
    {
        thumbnails.push_back({sceneId, at, width});
        if (pictures) {
            const auto picture = pictures->find(sceneId);
            co_return picture == pictures->end() ? std::nullopt : std::optional(picture->second);
        }
        QImage image(width, width * 9 / 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        co_return image;
    }

    struct ThumbnailRequest {
        std::string sceneId;
        double at = 0;
        int width = 0;
    };

    std::optional<ToolContext> startedWith;
    std::optional<std::string> failStart;
    std::optional<std::string> failInstall;
    /// Completes the start when the test says; none: at once.
    std::optional<Completion<Done>> startGate;
    std::function<void(const std::string&)> note = [](const std::string&) {};
    std::vector<std::filesystem::path> installed;
    std::vector<ThumbnailRequest> thumbnails;
    /// How often the tools' browser was asked to start (once by each turn), for which projects.
    int warmUps = 0;
    std::vector<std::filesystem::path> heldFor;
    /// The thumbnails it answers with, by scene, when set (none for a scene not
    /// listed); a plain image for every scene otherwise.
    std::optional<std::map<std::string, QImage>> pictures;

private:
    std::string token_ = "00000000-0000-4000-8000-000000000000";
    std::uint16_t port_ = 0;
    /// Shared with the holds, which may outlive the host.
    std::shared_ptr<int> holding_ = std::make_shared<int>(0);
};

} // namespace zoetra::test
