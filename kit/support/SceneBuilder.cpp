#include "kit/support/SceneBuilder.hpp"

#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/io/ProjectLinks.hpp"
#include "kit/core/io/TemporaryName.hpp"
#include "kit/core/json/JSONText.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/FolderCreation.hpp"
#include "kit/support/LeftoverSweep.hpp"
#include "kit/support/OperationQueue.hpp"
#include "kit/support/OutsidePackages.hpp"
#include "kit/support/OutsideReads.hpp"
#include "kit/support/ProcessRunner.hpp"
#include "kit/support/TypeScriptConfig.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::string_view, 4> sourceExtensions{".tsx", ".ts", ".jsx", ".js"};

fs::path buildFolder(const fs::path& root) { return root / ".zoetra" / "build"; }

/// The name the entry is given on esbuild's command line.
constexpr std::string_view entryName = "scene";

bool isSourceName(const std::string& name)
{
    if (name.ends_with(".d.ts"))
        return false;
    const std::string extension = fs::path(name).extension().string();
    return std::find(sourceExtensions.begin(), sourceExtensions.end(), extension) != sourceExtensions.end();
}


std::vector<std::string> components(const fs::path& path)
{
    std::vector<std::string> parts;
    for (const fs::path& part : path.lexically_normal())
        if (!part.empty())
            parts.push_back(part.string());
    return parts;
}

/// `file` relative to `folder`, both taken lexically (symbolic links left alone): "./../../components/Button.tsx".
std::string relativeImport(const fs::path& folder, const fs::path& file)
{
    const std::vector<std::string> from = components(folder);
    const std::vector<std::string> to = components(file);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string path = ".";
    for (std::size_t i = common; i < from.size(); ++i)
        path += "/..";
    for (std::size_t i = common; i < to.size(); ++i)
        path += "/" + to[i];
    return path;
}

std::string entrySourceIn(const std::string& sceneId, const fs::path& root)
{
    std::vector<fs::path> files = SceneBuilder::sourceFiles(root / "components");
    const std::vector<fs::path> sceneFiles = SceneBuilder::sourceFiles(root / "scenes" / sceneId);
    files.insert(files.end(), sceneFiles.begin(), sceneFiles.end());
    if (files.empty())
        return "export {}\n";
    const fs::path folder = buildFolder(root);
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        text += "export * as m" + std::to_string(i) + " from ";
        // A JSON string is a JavaScript string: a quote or backslash in a file name stays inside it.
        jsontext::appendQuoted(text, relativeImport(folder, files[i]));
        text += "\n";
    }
    return text;
}

void checkSceneId(const std::string& sceneId)
{
    if (!isSafePathComponent(sceneId))
        throw Error("the scene id \"" + sceneId + "\" is not a plain folder name");
}

/// One queue per output module, shared by every builder of this process, so
/// that builds of one scene run one after another.
std::shared_ptr<OperationQueue> queueFor(const fs::path& output)
{
    static std::map<std::string, std::weak_ptr<OperationQueue>> queues;
    std::erase_if(queues, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<OperationQueue>& slot = queues[output.string()];
    std::shared_ptr<OperationQueue> queue = slot.lock();
    if (!queue) {
        queue = std::make_shared<OperationQueue>();
        slot = queue;
    }
    return queue;
}


/// Whether esbuild ended because an allocation failed: the Go runtime then
/// ends with status 2 and a fatal error about memory.
bool ranOutOfMemory(const ProcessOutput& run)
{
    const std::string& report = run.standardError;
    return run.status == 2 && report.find("fatal error: ") != std::string::npos &&
           (report.find("out of memory") != std::string::npos ||
            report.find("failed to reserve") != std::string::npos ||
            report.find("cannot allocate memory") != std::string::npos);
}

/// The one error of a failed build: esbuild's own report, or why it was stopped.
std::string buildError(const ProcessOutput& run)
{
    if (run.timedOut)
        return std::string(SceneBuilder::tookTooLong);
    if (ranOutOfMemory(run))
        return std::string(SceneBuilder::usedTooMuchMemory);
    return trimmingWhitespace(run.standardError);
}

} // namespace

fs::path SceneBuilder::defaultExecutable()
{
    if (const char* override = std::getenv("ZOETRA_ESBUILD"))
        return fs::path(override);
    return ZoetraResources::esbuild();
}

fs::path SceneBuilder::moduleOf(const std::string& sceneId, const fs::path& projectRoot)
{
    return buildFolder(projectRoot) / (sceneId + ".mjs");
}

std::vector<fs::path> SceneBuilder::sourceFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const std::string name = walk->path().filename().string();
        if (name.starts_with(".") || name == "node_modules") {
            walk.disable_recursion_pending();
            continue;
        }
        if (isSourceName(name))
            files.push_back(walk->path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return files;
}

std::string SceneBuilder::entrySource(const std::string& sceneId, const Project& project)
{
    return entrySourceIn(sceneId, fs::absolute(project.root));
}

std::vector<std::string> SceneBuilder::arguments(const fs::path& entry, const fs::path& output, const fs::path& metafile,
                                                 const std::optional<fs::path>& config)
{
    std::vector<std::string> list{
        // esbuild reads an entry "a=b" as the entry b with the output name a:
        // named explicitly, the entry's own path is taken whole, whatever "="
        // it holds (a scene id "a=b", a project folder "x=y"). The name itself
        // is not used, as `--outfile` names the output.
        std::string(entryName) + "=" + entry.string(),
        "--bundle",
        "--format=esm",
        "--jsx=automatic",
        "--target=" + std::string(target),
        "--outfile=" + output.string(),
        "--metafile=" + metafile.string(),
        "--log-level=error",
        "--color=false",
        "--sourcemap=inline",
        "--loader:.png=dataurl",
        "--loader:.jpg=dataurl",
        "--loader:.svg=text",
        // Either names the only configuration read: esbuild then looks for none of its own.
        config ? "--tsconfig=" + config->string() : "--tsconfig-raw={}",
    };
    for (std::string_view name : externals)
        list.push_back("--external:" + std::string(name));
    return list;
}

std::vector<fs::path> SceneBuilder::inputsOf(const std::string& metafile, const fs::path& workingDirectory)
{
    std::vector<fs::path> inputs;
    try {
        const JSONValue parsed = JSONValue::decode(metafile);
        const JSONValue* listed = parsed.isObject() ? parsed.find("inputs") : nullptr;
        if (listed == nullptr || !listed->isObject())
            return {};
        for (const auto& [path, details] : listed->asObject())
            inputs.push_back((workingDirectory / path).lexically_normal());
    } catch (const JSONValue::DecodeError&) {
        return {};
    }
    return inputs;
}

QCoro::Task<BuildResult> SceneBuilder::build(std::string sceneId, fs::path projectRoot) const
{
    checkSceneId(sceneId);
    // The builder's executable is copied before the first suspension.
    const fs::path root = fs::absolute(projectRoot);
    const fs::path esbuild = esbuild_;
    const std::chrono::milliseconds timeLimit = timeLimit_;
    const std::uint64_t memoryLimit = memoryLimit_;
    const fs::path folder = buildFolder(root);
    const fs::path entry = folder / (sceneId + ".entry.ts");
    const fs::path output = folder / (sceneId + ".mjs");

    const std::shared_ptr<OperationQueue> queue = queueFor(output);
    const auto turn = co_await queue->enter();

    projectLinks::refuseLinkedFolder(root, ".zoetra/build");
    createFolders(folder);
    sweepLeftovers(folder); // modules of builds that were killed half-way
    writeProjectFile(root, entry.lexically_relative(root), entrySourceIn(sceneId, root));
    std::optional<fs::path> config;
    try {
        config = typeScriptConfig::forBuild(root);
    } catch (const Error& refusal) {
        co_return BuildResult{.sceneId = sceneId, .output = output, .errors = {refusal.description()}};
    }
    if (std::optional<std::string> outside = outsidePackageDescription(root))
        co_return BuildResult{.sceneId = sceneId, .output = output, .errors = {std::move(*outside)}};
    // esbuild writes next to the module, which is then replaced whole.
    const fs::path partial = folder / temporaryName::make(".mjs");
    const fs::path metafile = folder / temporaryName::make(".json");
    ProcessSpec command{.executable = esbuild,
                        .arguments = arguments(entry, partial, metafile, config),
                        .workingDirectory = root,
                        .addressSpaceLimit = memoryLimit};

    const auto started = std::chrono::steady_clock::now();
    const ProcessOutput run = co_await ProcessRunner::run(std::move(command), timeLimit);
    BuildResult result{.sceneId = sceneId, .output = output, .duration = std::chrono::steady_clock::now() - started};

    std::error_code error;
    std::optional<std::string> listing;
    try {
        listing = readDocumentFileIfPresent(metafile);
    } catch (const Error&) {
        // Without its listing the build is refused below: what it read stays unknown.
    }
    fs::remove(metafile, error);
    if (run.status != 0 || run.timedOut) {
        fs::remove(partial, error);
        result.errors.push_back(buildError(run));
        co_return result;
    }
    // The runtime's libraries stay external, so a bundle reads the project's files alone.
    if (std::optional<std::string> outside = outsideRead(listing.value_or(""), root, entry, {root})) {
        fs::remove(partial, error);
        result.errors.push_back(std::move(*outside));
        co_return result;
    }
    if (::rename(partial.c_str(), output.c_str()) != 0) {
        const Error failure = writeError(output, errno);
        fs::remove(partial, error);
        throw failure;
    }
    result.inputs = inputsOf(*listing, root);
    co_return result;
}

} // namespace zoetra
