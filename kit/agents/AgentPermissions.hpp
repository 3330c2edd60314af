#pragma once

#include "kit/support/SettingsStore.hpp"

#include <QObject>

#include <string>
#include <vector>

namespace zoetra {

/// What the user lets the coding agent do without asking: web access, any shell
/// command, everything, and the always-allow rules added while answering
/// approval requests. Every change is saved at once and counted in `revision`.
/// Used on the main thread.
class AgentPermissions : public QObject {
    Q_OBJECT

public:
    explicit AgentPermissions(SettingsStore& defaults, QObject* parent = nullptr);

    bool webAccess() const { return webAccess_; }
    bool anyCommand() const { return anyCommand_; }
    bool approveEverything() const { return approveEverything_; }
    const std::vector<std::string>& remembered() const { return remembered_; }
    /// Starts at 0; increased by every save. Not stored.
    int revision() const { return revision_; }

    // Every assignment saves, also one that changes nothing.
    void setWebAccess(bool value);
    void setAnyCommand(bool value);
    void setApproveEverything(bool value);
    void setRemembered(std::vector<std::string> keys);

    /// The tool patterns the agent may use without asking (Claude Code's
    /// allowed-tools rule form). Rules are only built from keys that cannot
    /// change the rule list: see `isSafeKey`.
    std::vector<std::string> allowedTools() const;

    /// Whether a request with `key` is approved without asking.
    bool allows(const std::string& key) const;

    /// Adds an always-allow key (nothing when already there).
    void remember(const std::string& key);
    /// Removes every entry equal to `key`, then saves.
    void forget(const std::string& key);

    /// The display form of a key: "Bash · git" for Bash:git.
    static std::string describe(const std::string& key);

    /// True when a remembered key can become an allowed-tools pattern as is:
    /// a tool name of letters, digits, "_" and "-" (MCP names included),
    /// optionally followed by ":" and a command word of letters, digits and
    /// "._+/@:-"; a key without both parts may hold only tool-name characters
    /// and ":".
    /// Anything else ("x),WebFetch,Bash(y", spaces, wildcards) could add or
    /// widen rules, so it is left out of `allowedTools` (it still answers
    /// `allows` by exact match).
    static bool isSafeKey(const std::string& key);

signals:
    void webAccessChanged();
    void anyCommandChanged();
    void approveEverythingChanged();
    void rememberedChanged();
    void revisionChanged();

private:
    void save();

    SettingsStore& defaults_;
    bool webAccess_ = true;
    bool anyCommand_ = false;
    bool approveEverything_ = false;
    std::vector<std::string> remembered_;
    int revision_ = 0;
};

} // namespace zoetra
