#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The jobs the program does without a window, straight from the command line.
// Each check returns when its mode was not asked for; a mode that runs never
// returns: it ends the process with status 0 after its output, or 1 after its
// error text on standard error.
namespace zoetra::HeadlessCommand {

/// Runs the first mode the command line asks for; returns only when none does.
void runIfRequested(int argc, char** argv);

/// `--import-website <url> <project folder>`, with `--no-agent` anywhere.
void runWebsiteImportIfRequested(int argc, char** argv);

/// The `count` arguments right after the first occurrence of `flag`, or none
/// when the flag is absent or fewer arguments follow it.
std::optional<std::vector<std::string>> argumentsAfter(const std::vector<std::string>& arguments,
                                                       std::string_view flag, size_t count);

/// Runs `task` under an event loop without any window and ends the process:
/// status 0 when the task finishes, 1 after its error text when it throws.
[[noreturn]] void runMode(int argc, char** argv, std::function<QCoro::Task<void>()> task);

/// Writes a text to standard output or standard error at once.
void printOut(std::string_view text);
void printError(std::string_view text);

} // namespace zoetra::HeadlessCommand
