#include "kit/resources/ZoetraResources.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace zoetra::ZoetraResources {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void stop(const char* message)
{
    std::fprintf(stderr, "Fatal error: %s\n", message);
    std::abort();
}

fs::path executableFolder()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
}

fs::path locateRoot()
{
    const auto bundle = findBundle(candidateFolders());
    if (!bundle)
        stop("unable to find bundle named ZoetraKit_ZoetraResources");
    std::error_code error;
    const fs::path resources = *bundle / "Resources";
    if (!fs::is_directory(resources, error))
        stop("the resource bundle has no Resources folder");
    return resources;
}

} // namespace

std::vector<fs::path> candidateFolders()
{
    const fs::path executable = executableFolder();
    std::vector<fs::path> folders;
    if (!executable.empty())
        folders.push_back((executable.parent_path() / "share" / "reelcraft").lexically_normal());
    folders.emplace_back(ZOETRA_BUILD_TREE_SHARE);
    if (!executable.empty())
        folders.push_back(executable);
    return folders;
}

std::optional<fs::path> findBundle(const std::vector<fs::path>& candidates)
{
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!fs::is_directory(candidate, error))
            continue;
        const fs::path bundle = candidate / bundleName;
        if (fs::is_directory(bundle, error))
            return bundle;
    }
    return std::nullopt;
}

fs::path root()
{
    static std::once_flag once;
    static fs::path folder;
    std::call_once(once, [] { folder = locateRoot(); });
    return folder;
}

fs::path web() { return root() / "web"; }
fs::path guide() { return root() / "guide"; }
fs::path templates() { return root() / "Templates"; }
fs::path esbuild() { return root() / "bin" / "esbuild"; }
fs::path git() { return root() / "bin" / "git"; }
fs::path processKeeper() { return root() / "bin" / "process-keeper"; }
fs::path browserHugePages() { return root() / "lib" / "libbrowser-hugepages.so"; }
fs::path writeReporter() { return root() / "lib" / "libwrite-reporter.so"; }
fs::path beatThisModel() { return root() / "models" / "BeatThis.tensors"; }
fs::path beatThisMel() { return root() / "models" / "beatthis-mel-513x128.f32"; }

} // namespace zoetra::ZoetraResources
