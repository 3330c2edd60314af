#pragma once

#include <filesystem>
#include <optional>

namespace zoetra::typeScriptConfig {

/// The TypeScript configuration a scene's build follows: the project's own
/// `tsconfig.json` (else `jsconfig.json`) at its root; none when it has neither.
///
/// Left to itself, esbuild looks for a configuration in every folder above each
/// source file, outside the project too, and follows its `extends` anywhere;
/// its settings then change the module, and a file that is no configuration
/// shows its text in the build's error. So the build is handed this file alone,
/// and it and every file it extends must be files inside the project (after
/// links). Throws `zoetra::Error` naming the first that is not:
///   "\"../../outside/tsconfig.json\" in tsconfig.json leads outside the project"
///   "\"@tsconfig/strictest\" in tsconfig.json names no file of the project"
///   "tsconfig.json: tsconfig.json is a link, not a file inside the project"
std::optional<std::filesystem::path> forBuild(const std::filesystem::path& root);

} // namespace zoetra::typeScriptConfig
