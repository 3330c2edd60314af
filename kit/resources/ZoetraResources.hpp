#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// Fixed locations of the files the application ships beside the program: the
// player page and scene runtime, agent guides, the sample project, esbuild, the
// beat model, the browsers' huge-page library. Nothing here checks that a file
// exists; the caller decides what a missing file means.
namespace zoetra::ZoetraResources {

inline constexpr const char* bundleName = "ZoetraKit_ZoetraResources.bundle";

/// The folder "Resources" of the resource bundle. The bundle is looked up once
/// per process; when none is found the program stops with
/// "unable to find bundle named ZoetraKit_ZoetraResources".
std::filesystem::path root();
std::filesystem::path web();
std::filesystem::path guide();
std::filesystem::path templates();
std::filesystem::path esbuild();
std::filesystem::path git();
/// The program started in front of an agent turn's program, which ends its whole tree with the application.
std::filesystem::path processKeeper();
/// The library preloaded into the headless browsers for transparent huge pages.
std::filesystem::path browserHugePages();
/// The library preloaded into the programs of a traced agent turn, reporting their writes.
std::filesystem::path writeReporter();
std::filesystem::path beatThisModel();
std::filesystem::path beatThisMel();

/// The folders searched for the bundle, in order: the installed share folder
/// beside the executable (bin/../share/reelcraft), the build tree's staged
/// share folder, then the executable's own folder.
std::vector<std::filesystem::path> candidateFolders();

/// The first candidate holding a bundle folder; candidates that don't exist are skipped.
std::optional<std::filesystem::path> findBundle(const std::vector<std::filesystem::path>& candidates);

} // namespace zoetra::ZoetraResources
