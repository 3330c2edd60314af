#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// What an agent session serves: one scene, or the whole project.
class SessionScope {
public:
    static SessionScope scene(std::string sceneID) { return SessionScope(std::move(sceneID)); }
    static SessionScope project() { return SessionScope(std::nullopt); }

    /// The scene id of a scene scope; none for the project scope.
    const std::optional<std::string>& sceneID() const { return sceneID_; }

    /// What a scene scope's key starts with.
    static constexpr std::string_view scenePrefix = "scene:";
    /// The key of the scene `sceneId`'s scope: "scene:" and the id.
    static std::string sceneKey(std::string_view sceneId) { return std::string(scenePrefix) + std::string(sceneId); }

    /// "project", or "scene:" and the scene id. Names sessions, chat logs,
    /// history scopes and the tool server's scope.
    std::string key() const { return sceneID_ ? sceneKey(*sceneID_) : "project"; }

    bool operator==(const SessionScope&) const = default;

private:
    explicit SessionScope(std::optional<std::string> sceneID) : sceneID_(std::move(sceneID)) {}
    std::optional<std::string> sceneID_;
};

struct SessionScopeHash {
    std::size_t operator()(const SessionScope& scope) const
    {
        return scope.sceneID() ? std::hash<std::string>{}(*scope.sceneID()) * 2 + 1 : 0;
    }
};

} // namespace zoetra
