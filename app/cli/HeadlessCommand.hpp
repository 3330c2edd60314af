#pragma once

#include "app/export/ExportFormat.hpp"
#include "app/notify/NotificationCentre.hpp"

#include <QStringList>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

/// The command-line modes that run without a window: `--render` (one frame of one
/// scene to a PNG), `--export` (the whole video to a movie) and `--import-website`.
/// Each is asked for by its flag followed by enough positional arguments; a mode
/// that runs ends the process with status 0 (its result on standard output), 1
/// (the error text on standard error) or 2 (an argument it cannot use) and never
/// returns.
namespace zoetra {
class SettingsStore;
class ShellEnvironment;
}

namespace zoetra::HeadlessCommand {

/// What the modes take from the program's platform; the program's entry builds them.
struct Services {
    /// Makes the desktop's notification service; called once the mode's
    /// application object exists.
    std::function<std::shared_ptr<NotificationCentre>()> notifications;
    /// The user's settings (the agent chosen in the application).
    SettingsStore& settings;
    /// The environment the user's agent runs with.
    std::shared_ptr<ShellEnvironment> shell;
};

struct RenderRequest {
    std::filesystem::path project;
    std::string scene;
    double seconds = 0; ///< counted from the scene's start
    std::filesystem::path output;
};

struct ExportRequest {
    std::filesystem::path project;
    std::filesystem::path output;
    ExportSettings settings; ///< H.264 and scale 1.0 unless given; a scale that is not a positive finite number is 1.0
};

/// `--export <project> <output> [format] [scale]`, format one of "h264", "hevc",
/// "prores422", "prores4444" exactly: the first "--export" with at least two
/// arguments after it, or nothing. Throws `UsageError` for any other format,
/// and for a scale that is not a number above 0.
std::optional<ExportRequest> exportRequest(const QStringList& arguments);

/// `--import-website <url> <project>` (with `--no-agent` anywhere): runs the
/// website import when the url is a web address; returns otherwise.
void runWebsiteImportIfRequested(int& argc, char** argv, const Services& services);

/// The arguments after the first occurrence of `flag`, when at least `count` follow it.
std::optional<QStringList> argumentsAfter(const QStringList& arguments, const QString& flag, int count);

/// Runs `task` under an event loop without any window; the task ends the loop
/// with the process's exit status.
[[noreturn]] void runMode(int& argc, char** argv, const std::function<QCoro::Task<void>()>& task);

/// Runs the first mode the arguments ask for (export, website import, then render); returns only
/// when none applies. Call before anything else of the application exists.
void runIfRequested(int& argc, char** argv, const Services& services);

/// `--render <project> <scene id> <seconds> <output>`: the first "--render" with
/// four arguments after it, or nothing. Throws `UsageError` when the seconds are
/// not a number of at least 0.
std::optional<RenderRequest> renderRequest(const QStringList& arguments);

/// The process's arguments, the program's path first.
QStringList argumentList(int argc, char** argv);

/// "--help" or "-h" among the arguments: prints the usage on standard output and
/// exits with status 0. Returns otherwise. Needs no display.
void printHelpIfRequested(int argc, char** argv);

/// Exits with status 1 after "no display: " and the reason on standard error when
/// the window could not open (Qt would abort); returns when it can.
void exitUnlessWindowCanOpen(int argc, char** argv);

} // namespace zoetra::HeadlessCommand
