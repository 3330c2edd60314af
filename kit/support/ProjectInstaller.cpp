#include "kit/support/ProjectInstaller.hpp"

#include "kit/core/AtomicFile.hpp"
#include "kit/core/Error.hpp"
#include "kit/resources/ZoetraResources.hpp"

#include <array>
#include <fstream>
#include <sstream>

namespace zoetra::ProjectInstaller {
namespace fs = std::filesystem;
namespace {

constexpr std::array guideFiles = {"runtime.md", "craft.md", "tools.md", "voice.md", "storyboard.md"};
constexpr std::array instructionFiles = {"CLAUDE.md", "AGENTS.md"};

struct Span {
    size_t begin;
    size_t end; // one past the last character
};

std::optional<Span> managedBlock(std::string_view text)
{
    const size_t start = text.find(managedStart);
    if (start == std::string_view::npos)
        return std::nullopt;
    const size_t end = text.find(managedEnd, start + managedStart.size());
    if (end == std::string_view::npos)
        return std::nullopt;
    return Span{start, end + managedEnd.size()};
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, const std::error_code& error)
{
    throw Error("Couldn't " + what + " " + path.string() + ": " + error.message());
}

std::optional<std::string> readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

void createFolders(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        fail("create the folder", folder, error);
}

void copyFile(const fs::path& from, const fs::path& to)
{
    std::error_code ignored;
    fs::remove(to, ignored);
    std::error_code error;
    fs::copy_file(from, to, error);
    if (error)
        fail("copy", from, error);
}

} // namespace

std::string mergeManaged(std::string_view templateText, const std::optional<std::string>& existing)
{
    if (!existing)
        return std::string(templateText);
    const auto templateBlock = managedBlock(templateText);
    if (!templateBlock)
        return *existing; // nothing to insert: the user's text is kept as it is
    const std::string_view block = templateText.substr(templateBlock->begin, templateBlock->end - templateBlock->begin);
    if (const auto existingBlock = managedBlock(*existing)) {
        std::string merged = existing->substr(0, existingBlock->begin);
        merged.append(block);
        merged.append(existing->substr(existingBlock->end));
        return merged;
    }
    std::string merged(block);
    merged.append("\n\n");
    merged.append(*existing);
    return merged;
}

void installGuides(const fs::path& root) { installGuides(root, ZoetraResources::guide()); }

void installGuides(const fs::path& root, const fs::path& guideFolder)
{
    const fs::path destination = root / ".zoetra" / "guide";
    createFolders(destination);
    for (const char* name : guideFiles)
        copyFile(guideFolder / name, destination / name);
    for (const char* name : instructionFiles) {
        const auto templateText = readText(guideFolder / name);
        if (!templateText)
            fail("read", guideFolder / name, std::make_error_code(std::errc::no_such_file_or_directory));
        writeFileAtomically(root / name, mergeManaged(*templateText, readText(root / name)));
    }
}

void createSample(const fs::path& destination)
{
    createSample(destination, ZoetraResources::templates(), ZoetraResources::guide());
}

void createSample(const fs::path& destination, const fs::path& templatesFolder, const fs::path& guideFolder)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(destination, error)))
        fail("create the sample project at", destination, std::make_error_code(std::errc::file_exists));
    const fs::path source = templatesFolder / "Sample";
    if (!fs::is_directory(source, error))
        fail("copy", source, std::make_error_code(std::errc::no_such_file_or_directory));
    fs::copy(source, destination, fs::copy_options::recursive, error);
    if (error)
        fail("copy", source, error);
    installGuides(destination, guideFolder);
}

} // namespace zoetra::ProjectInstaller
