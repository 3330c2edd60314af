#pragma once

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <string>

namespace zoetra {

/// The environment every agent process runs with: captured once from a login
/// shell of the user's own shell, so that the PATH entries and variables of the
/// user's start-up files are there even when the application was started from
/// the desktop. The captured map holds secrets (API keys): it is never logged
/// or written anywhere. Used on the main thread and held through a shared
/// pointer: a coroutine that awaits `resolve` keeps its own copy of the pointer,
/// so the instance outlives every capture in progress.
class ShellEnvironment {
public:
    using Environment = std::map<std::string, std::string>;

    /// The environment this process was started with.
    static Environment processEnvironment();

    /// An instance that treats `applicationEnvironment` as the application's.
    explicit ShellEnvironment(Environment applicationEnvironment);

    /// The captured environment, or the application's own when the capture fails.
    /// The first result is kept for the life of the instance; calls made while
    /// the first capture runs start captures of their own. Never fails.
    QCoro::Task<Environment> resolve();

    /// The shell to capture from: SHELL, else the user's login shell from the
    /// password database, else /bin/sh.
    static std::string shellPath(const Environment& applicationEnvironment);

private:
    /// Runs the login shell and reads its environment; none on any failure.
    QCoro::Task<std::optional<Environment>> capture() const;

    Environment applicationEnvironment_;
    std::optional<Environment> cached_;
};

} // namespace zoetra
