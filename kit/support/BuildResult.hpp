#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zoetra {

/// The outcome of bundling one scene.
struct BuildResult {
    std::string sceneId{};
    /// `<project>/.zoetra/build/<sceneId>.mjs`.
    std::filesystem::path output{};
    /// Empty after a successful build; after a failed one exactly one text,
    /// esbuild's standard error trimmed (it may span lines, and may be empty).
    std::vector<std::string> errors{};
    /// After a successful build, every file the bundler read for it (the
    /// entry module included), absolute and lexically normal; empty when it
    /// could not tell.
    std::vector<std::filesystem::path> inputs{};
    /// From just before esbuild started to just after it ended, on the monotonic clock.
    std::chrono::nanoseconds duration{0};

    bool succeeded() const { return errors.empty(); }
};

} // namespace zoetra
