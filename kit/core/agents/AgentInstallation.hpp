#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zoetra {

/// An agent program found on this machine.
struct AgentInstallation {
    /// The id of the harness that found it.
    std::string harnessID;
    std::filesystem::path executable;
    /// The trimmed output of "--version" (possibly empty); none when the probe
    /// could not be started, and for custom agents.
    std::optional<std::string> version;

    bool operator==(const AgentInstallation&) const = default;
};

struct AgentInstallationHash {
    std::size_t operator()(const AgentInstallation& installation) const
    {
        std::size_t seed = std::hash<std::string>{}(installation.harnessID);
        seed = seed * 31 + std::filesystem::hash_value(installation.executable);
        seed = seed * 31 + (installation.version ? std::hash<std::string>{}(*installation.version) + 1 : 0);
        return seed;
    }
};

} // namespace zoetra
