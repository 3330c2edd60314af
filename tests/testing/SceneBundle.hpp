#pragma once

#include "kit/support/SceneBuilder.hpp"

#include "testing/RunTask.hpp"

#include <filesystem>
#include <string>

namespace zoetra::test {

/// Builds scene `id` of the project folder at `root` (which needs no
/// timeline.json) into `.zoetra/build/<id>.mjs` with the application's scene
/// builder. Returns the build's errors, empty on success.
inline std::string bundleScene(const std::filesystem::path& root, const std::string& id)
{
    const BuildResult result = runTask(SceneBuilder(SceneBuilder::defaultExecutable()).build(id, root));
    std::string errors;
    for (const std::string& error : result.errors)
        errors += error + "\n";
    return errors;
}

} // namespace zoetra::test
