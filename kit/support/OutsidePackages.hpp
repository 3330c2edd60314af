#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {

/// Why a build of the project at `root` would follow a package description
/// from outside the project. esbuild reads the `package.json` files of the
/// folders above each source, and one above the project can leave a source
/// out or swap it for another ("browser"), drop a side-effect import
/// ("sideEffects": false) or resolve "#name" imports ("imports"). The first
/// two apply unless the project's own `package.json` says otherwise (its own
/// "browser" member for the first; any description of its own for the
/// others), as esbuild takes them from the nearest description that has them.
/// The answer names the first such file and member:
///   "/home/u/package.json outside the project would change how its scenes are built (\"browser\")"
/// none when no description above reaches the project's sources.
std::optional<std::string> outsidePackageDescription(const std::filesystem::path& root);

} // namespace zoetra
