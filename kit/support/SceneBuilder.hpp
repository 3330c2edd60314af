#pragma once

#include "kit/support/SceneBuilding.hpp"

#include <QCoro/QCoroTask>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

struct Project;

/// Bundles a scene's sources (its folder scenes/<id>/ plus the shared
/// components/) into one browser module, `.zoetra/build/<id>.mjs`, with esbuild.
/// The module keeps the runtime's libraries (`externals`) as bare imports; the
/// scene runtime page supplies them.
///
/// Builds of one scene run one after another, process-wide, and the module is
/// replaced whole: a page never loads a half-written module, and an older build
/// never overwrites a newer one.
class SceneBuilder : public SceneBuilding {
public:
    static constexpr std::array<std::string_view, 5> externals{
        "react", "react/jsx-runtime", "react-dom", "react-dom/client", "@zoetra/runtime"};

    /// The output's language level. The preview runs on Qt WebEngine 6.4
    /// (Chromium 102) and the renderer on current Chromium: newer syntax is
    /// lowered to what Chromium 102 runs, which current Chromium runs too.
    static constexpr std::string_view target = "chrome102";

    /// How long one build may take: reading a device or a pipe that never ends
    /// (a scene importing /dev/zero, a FIFO) would otherwise run for ever.
    static constexpr std::chrono::milliseconds defaultTimeLimit{30'000};
    /// The one error of a build stopped by the time limit.
    static constexpr std::string_view tookTooLong = "The build took too long";
    /// How much virtual memory one build may map: reading /dev/zero fills it
    /// in a second, where the time limit alone let esbuild reach several
    /// gigabytes. Go maps about 0.7 GiB before it runs at all; the rest leaves
    /// a scene's bundle (images inlined as data addresses included) ample room.
    static constexpr std::uint64_t defaultMemoryLimit = std::uint64_t{2} << 30;
    /// The one error of a build stopped by the memory limit.
    static constexpr std::string_view usedTooMuchMemory = "The build used too much memory";

    explicit SceneBuilder(std::filesystem::path esbuild, std::chrono::milliseconds timeLimit = defaultTimeLimit,
                          std::uint64_t memoryLimit = defaultMemoryLimit)
        : esbuild_(std::move(esbuild)), timeLimit_(timeLimit), memoryLimit_(memoryLimit)
    {
    }

    /// ZOETRA_ESBUILD when the environment has it (whatever its value), else the
    /// resource folder's bin/esbuild. Nothing checks that the file exists.
    static std::filesystem::path defaultExecutable();

    const std::filesystem::path& esbuild() const { return esbuild_; }

    /// The module a build of `sceneId` writes: `<projectRoot>/.zoetra/build/<sceneId>.mjs`.
    static std::filesystem::path moduleOf(const std::string& sceneId, const std::filesystem::path& projectRoot);

    /// Writes the scene's entry module and runs esbuild on it. Fails when the
    /// scene id is not a plain folder name, the build folder or entry can't be
    /// written, or esbuild can't be started (ProcessLaunchError); an esbuild
    /// that reports errors, runs out of time or out of memory, or a bundle that
    /// read a file outside the project (`outsideRead`; nothing is written then),
    /// gives a result with `errors` instead. `projectRoot` is the project's folder.
    QCoro::Task<BuildResult> build(std::string sceneId, std::filesystem::path projectRoot) const override;

    /// The source files (.tsx, .ts, .jsx, .js; not .d.ts) under `folder`, hidden
    /// entries and node_modules skipped, sorted by path text.
    static std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& folder);

    /// The entry module: one `export * as m<i> from "<path>"` line per source file
    /// of components/ then of the scene's folder, paths relative to the build folder.
    static std::string entrySource(const std::string& sceneId, const Project& project);

    /// esbuild's arguments for bundling `entry` into `output`, listing the
    /// files it read in `metafile`, following the TypeScript configuration
    /// `config` alone (see typeScriptConfig::forBuild), or none at all.
    static std::vector<std::string> arguments(const std::filesystem::path& entry, const std::filesystem::path& output,
                                              const std::filesystem::path& metafile,
                                              const std::optional<std::filesystem::path>& config);

    /// The files an esbuild metafile lists as inputs, its paths taken from
    /// `workingDirectory`; empty when the text is no metafile.
    static std::vector<std::filesystem::path> inputsOf(const std::string& metafile,
                                                       const std::filesystem::path& workingDirectory);

private:
    std::filesystem::path esbuild_;
    std::chrono::milliseconds timeLimit_;
    std::uint64_t memoryLimit_;
};

} // namespace zoetra
