#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra::shell_capture {

/// Printed by the capture command right before the environment.
inline constexpr std::string_view marker = "__ZOETRA_ENV_BEGIN__";

/// The command a login shell runs to print its environment: the marker and a
/// NUL byte, then every variable as NAME=VALUE followed by a NUL byte.
inline constexpr std::string_view command = "printf '%s\\0' __ZOETRA_ENV_BEGIN__; /usr/bin/env -0";

/// The shell's arguments: login and interactive, so that every start-up file runs.
std::vector<std::string> shellArguments();

/// Reads the variables after the first marker in the shell's output.
/// Text before the marker (banners, prompts) is ignored; values keep "=" and
/// line breaks. None without the marker or without any variable.
std::optional<std::map<std::string, std::string>> parseEnvironment(std::string_view output);

} // namespace zoetra::shell_capture
