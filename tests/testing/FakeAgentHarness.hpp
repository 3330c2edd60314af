#pragma once

#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/CustomHarness.hpp"
#include "kit/core/Error.hpp"
#include "kit/support/Completion.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra::test {

/// A conversation that runs nothing: it records its interrupts and hands out
/// one event channel per turn for the test to push events into.
class FakeAgentSession : public AgentSession {
public:
    explicit FakeAgentSession(std::optional<std::string> id) : id_(std::move(id)) {}

    std::optional<std::string> sessionID() const override { return id_; }
    std::unique_ptr<AgentEventStream> send(AgentMessage message) override
    {
        messages.push_back(std::move(message));
        turns.push_back(std::make_shared<AgentEventChannel>());
        return std::make_unique<AgentEventStream>(turns.back());
    }
    void interrupt() override { ++interrupts; }

    /// What the agent reports as its conversation id from now on.
    void setSessionID(std::string id) { id_ = std::move(id); }

    std::vector<AgentMessage> messages;
    std::vector<std::shared_ptr<AgentEventChannel>> turns;
    int interrupts = 0;

private:
    std::optional<std::string> id_;
};

/// Agents that the test installs and that record every session they start.
/// `catalogue()` is what the model's agent choice offers.
class FakeAgents {
public:
    /// One `startSession` call, as the harness received it.
    struct Start {
        std::string harnessId;
        AgentModelChoice model;
        AgentInstallation installation;
        std::filesystem::path project;
        std::string scopeKey;
        std::optional<std::string> resumeID;
        std::optional<AgentTooling> tooling;
        std::shared_ptr<FakeAgentSession> session;
    };

    /// Harness ids that detection finds installed; none at first.
    std::vector<std::string> installed;
    /// While set, every detection waits for it to be resolved.
    std::optional<Completion<Done>> detectionGate;
    /// The failure of the next `startSession` calls, while set.
    std::optional<std::string> failStart;
    std::vector<Start> starts;
    /// The kinds offered, in order; "custom" is the real custom agent, found
    /// through `customShell`.
    std::vector<std::string> kinds{"claude-code", "codex"};
    std::shared_ptr<ShellEnvironment> customShell = std::make_shared<ShellEnvironment>(
        ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/nonexistent"}});
    /// The names of the kinds; "Fake <id>" for the others.
    std::map<std::string, std::string> names;
    /// The model list of each kind; none for the others.
    std::map<std::string, std::vector<AgentModel>> modelLists;

    /// The texts of every message the sessions were sent, in order.
    std::vector<std::string> sentTexts() const
    {
        std::vector<std::string> texts;
        for (const Start& start : starts)
            for (const AgentMessage& message : start.session->messages)
                texts.push_back(message.text);
        return texts;
    }

    AgentChoice::Catalogue catalogue()
    {
        return [this](const AgentChoice& choice) {
            std::vector<std::shared_ptr<AgentHarness>> harnesses;
            for (const std::string& id : kinds)
                if (id == "custom")
                    harnesses.push_back(std::make_shared<CustomHarness>(choice.custom(), customShell));
                else
                    harnesses.push_back(std::make_shared<Harness>(this, id, choice.choice(id)));
            return harnesses;
        };
    }

    /// The installation detection reports for `id`.
    static AgentInstallation installation(const std::string& id) { return {id, "/fake/bin/" + id, "1.0 (fake)"}; }

private:
    class Harness : public AgentHarness {
    public:
        Harness(FakeAgents* agents, std::string id, AgentModelChoice model)
            : agents_(agents), id_(std::move(id)), model_(std::move(model))
        {
        }

        std::string id() const override { return id_; }
        std::string name() const override
        {
            const auto named = agents_->names.find(id_);
            return named == agents_->names.end() ? "Fake " + id_ : named->second;
        }
        std::string program() const override { return installation(id_).executable.string(); }
        QCoro::Task<std::optional<AgentInstallation>> detect() const override
        {
            if (const std::optional<Completion<Done>> gate = agents_->detectionGate)
                co_await *gate;
            const bool found = std::find(agents_->installed.begin(), agents_->installed.end(), id_) !=
                               agents_->installed.end();
            co_return found ? std::optional(installation(id_)) : std::nullopt;
        }
        QCoro::Task<std::vector<AgentModel>> models(AgentInstallation) const override
        {
            const auto listed = agents_->modelLists.find(id_);
            co_return listed == agents_->modelLists.end() ? std::vector<AgentModel>{} : listed->second;
        }
        QCoro::Task<std::shared_ptr<AgentSession>> startSession(AgentInstallation installation,
                                                                std::filesystem::path project, SessionScope scope,
                                                                std::optional<std::string> resumeID,
                                                                std::optional<AgentTooling> tooling) const override
        {
            FakeAgents* agents = agents_;
            if (agents->failStart)
                throw Error(*agents->failStart);
            // A fresh conversation gets an id of its own, as a real agent's does.
            auto session = std::make_shared<FakeAgentSession>(
                resumeID ? resumeID : std::optional<std::string>("conversation-" + std::to_string(agents->starts.size() + 1)));
            agents->starts.push_back(
                {id_, model_, std::move(installation), std::move(project), scope.key(), resumeID, std::move(tooling), session});
            co_return session;
        }
        std::unique_ptr<AgentHarness> clone() const override { return std::make_unique<Harness>(*this); }

    private:
        FakeAgents* agents_;
        std::string id_;
        AgentModelChoice model_;
    };
};

} // namespace zoetra::test
