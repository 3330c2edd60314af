#include "kit/agents/ShellEnvironment.hpp"

#include "kit/core/agents/ShellCapture.hpp"
#include "kit/support/ProcessRunner.hpp"

#include <pwd.h>
#include <unistd.h>

extern char** environ;

namespace zoetra {
namespace {

using namespace std::chrono_literals;

constexpr auto captureLimit = 8s;

} // namespace

ShellEnvironment::Environment ShellEnvironment::processEnvironment()
{
    Environment variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

ShellEnvironment::ShellEnvironment(Environment applicationEnvironment)
    : applicationEnvironment_(std::move(applicationEnvironment))
{
}

std::string ShellEnvironment::shellPath(const Environment& applicationEnvironment)
{
    if (auto shell = applicationEnvironment.find("SHELL"); shell != applicationEnvironment.end() && !shell->second.empty())
        return shell->second;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return entry->pw_shell;
    return "/bin/sh";
}

QCoro::Task<ShellEnvironment::Environment> ShellEnvironment::resolve()
{
    // (Copies are made explicitly: `co_return` of a member would move from it
    // with this compiler.)
    if (cached_)
        co_return Environment(*cached_);
    std::optional<Environment> captured = co_await capture();
    Environment result = captured ? std::move(*captured) : applicationEnvironment_;
    cached_ = result;
    co_return result;
}

QCoro::Task<std::optional<ShellEnvironment::Environment>> ShellEnvironment::capture() const
{
    ProcessSpec spec{
        .executable = shellPath(applicationEnvironment_),
        .arguments = shell_capture::shellArguments(),
        .environment = applicationEnvironment_,
        // Detached from any terminal: an interactive shell must not grab the
        // terminal the application was started from, nor stop on it. A job that
        // the start-up files leave behind holding the output is waited for only
        // briefly after the shell exits, and the whole group is killed at the limit.
        .newSession = true,
    };
    ProcessOutput output;
    try {
        output = co_await ProcessRunner::run(std::move(spec), captureLimit);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (output.status != 0)
        co_return std::nullopt;
    co_return shell_capture::parseEnvironment(output.standardOutput);
}

} // namespace zoetra
