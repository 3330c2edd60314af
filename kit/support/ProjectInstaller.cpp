/*
 * Builds a project folder from a brief, and puts the guides and the managed part of the
 * instruction files into a new or existing project. Creating a project first makes the folders and
 * copies the logo, then writes the documents derived from the brief, and installs the guides last.
 * Creating a sample copies a template folder instead and ends with the same guide step. Text
 * outside the managed markers in an instruction file belongs to the user and is carried over on
 * every merge. Nothing is kept between calls; the project on disk is the only state.
 */
#include "kit/support/ProjectInstaller.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "kit/core/documents/StylePreset.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/io/ProjectLinks.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/FolderCreation.hpp"

#include <array>
#include <cctype>

namespace zoetra::ProjectInstaller {
namespace fs = std::filesystem;
namespace {

constexpr std::array guideFiles = {"runtime.md", "craft.md", "tools.md", "voice.md", "storyboard.md"};

struct Span {
    size_t begin;
    size_t end; // one past the last character
};

// The span covers both markers, so replacing it swaps the whole block. The end marker is looked
// for only after the start marker, so a stray one earlier in the text is passed over. With either
// marker missing there is no block.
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

/// Copies the file `from` to `relative` in the project at `root`, as every project file is written.
void copyFile(const fs::path& from, const fs::path& root, const fs::path& relative)
{
    writeProjectFile(root, relative, readWholeFile(from), ProjectFolder::Missing::create);
}

/// Copies the user's logo to assets/logo.<ext> and returns that project-relative path.
std::string copyLogo(const fs::path& root, const fs::path& logo)
{
    // The extension comes with its dot, which is dropped before lowercasing: "Mark.PNG" ends up as
    // "assets/logo.png".
    std::string extension = logo.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string relative = "assets/logo." + extension;
    copyFile(logo, root, relative);
    return relative;
}

std::string firstTimeline(const Brief& brief)
{
    const OrderedJSON timeline = OrderedJSON::object({
        {"version", 1},
        {"name", brief.name},
        {"fps", brief.fps},
        {"width", brief.width},
        {"height", brief.height},
        {"tempo", OrderedJSON::object({{"bpm", brief.bpm}, {"offsetMs", 0}})},
        {"scenes", OrderedJSON::array({})},
        {"audio", OrderedJSON::array({})},
    });
    return timeline.formatted();
}

ArtDirection firstArtDirection(const Brief& brief)
{
    // A style that matches no preset starts from an empty art direction, and the brand entries
    // below are still added to it.
    const auto preset = StylePreset::named(brief.style);
    ArtDirection direction = preset ? preset->artDirection : ArtDirection{};
    if (!brief.styleNotes.empty())
        direction.notes.push_back({"From the brief", brief.styleNotes});
    // Brand colors go ahead of the preset's. Two of them give "Brand" and "Brand 2", followed by
    // the preset's swatches in their own order.
    if (!brief.brand.colors.empty()) {
        std::vector<ArtDirection::Swatch> palette;
        for (size_t i = 0; i < brief.brand.colors.size(); ++i) {
            const std::string name = i == 0 ? "Brand" : "Brand " + numbers::integer(static_cast<long long>(i + 1));
            palette.push_back({name, brief.brand.colors[i], "From the brand"});
        }
        palette.insert(palette.end(), direction.palette.begin(), direction.palette.end());
        direction.palette = std::move(palette);
    }
    if (brief.brand.font && !brief.brand.font->empty())
        direction.typography.insert(direction.typography.begin(),
                                    {"Brand", *brief.brand.font, 600, "", "", "The brand's typeface"});
    if (brief.brand.logo)
        direction.logo = ArtDirection::Logo{*brief.brand.logo, ""};
    return direction;
}

} // namespace

void createProject(const fs::path& root, const Brief& givenBrief, const std::optional<fs::path>& logo)
{
    for (const char* folder : {"components", "scenes", "assets"})
        createFolders(root / folder);
    // Works on a copy because the logo path changes: it must be the project-relative one before
    // the brief and the art direction are written, as both take it from here.
    Brief brief = givenBrief;
    if (logo)
        brief.brand.logo = copyLogo(root, *logo);
    writeProjectFile(root, "timeline.json", firstTimeline(brief));
    writeProjectFile(root, Brief::fileName, brief.encoded());
    const Storyboard storyboard{Storyboard::Status::drafting, brief.seconds, {}};
    writeProjectFile(root, Storyboard::fileName, OrderedJSON(storyboard.json()).formatted());
    writeProjectFile(root, ArtDirection::fileName, firstArtDirection(brief).encoded());
    installGuides(root);
}

// Without an existing file the whole template is used. Otherwise only the template's block is
// taken: "A[old]B" becomes "A[new]B", and a text with no complete block gets the new one on top,
// followed by a blank line. Merging the same template again changes nothing.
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

std::vector<std::string> installGuides(const fs::path& root) { return installGuides(root, ZoetraResources::guide()); }

std::vector<std::string> installGuides(const fs::path& root, const fs::path& guideFolder)
{
    // Comes before the first write, so that an exception thrown here leaves the guides and
    // instruction files as they were.
    projectLinks::refuseLinksWrittenThrough(root);
    // Guide files are copied whole, without a merge, so edits made to them inside the project do
    // not survive the next install.
    for (const char* name : guideFiles)
        copyFile(guideFolder / name, root, fs::path(".zoetra/guide") / name);
    std::vector<std::string> leftAlone;
    for (const std::string_view name : projectLinks::instructionFiles) {
        const std::string templateText = readDocumentFile(guideFolder / name);
        const projectLinks::InstructionTarget target = projectLinks::instructionTarget(root, name);
        // An instruction file without a target to write is reported to the caller through the
        // returned list, and the remaining ones are still handled.
        if (!target.file) {
            leftAlone.push_back(target.leftAlone);
            continue;
        }
        writeProjectFile(root, *target.file, mergeManaged(templateText, readDocumentFileIfPresent(root / *target.file)));
    }
    return leftAlone;
}

void createSample(const fs::path& destination)
{
    createSample(destination, ZoetraResources::templates(), ZoetraResources::guide());
}

void createSample(const fs::path& destination, const fs::path& templatesFolder, const fs::path& guideFolder)
{
    std::error_code error;
    // The status is that of the path itself, not of what a link points to, so even a dangling link
    // counts as existing and stops the copy.
    if (fs::exists(fs::symlink_status(destination, error)))
        fail("create the sample project at", destination, std::make_error_code(std::errc::file_exists));
    const fs::path source = templatesFolder / "Sample";
    if (!fs::is_directory(source, error))
        fail("copy", source, std::make_error_code(std::errc::no_such_file_or_directory));
    // A copy that fails midway is not rolled back: what was already copied stays, and a second try
    // at the same destination is then refused by the check above.
    fs::copy(source, destination, fs::copy_options::recursive, error);
    if (error)
        fail("copy", source, error);
    // Runs after the copy, so the guides from the guide folder replace any of the same name that
    // came with the sample.
    installGuides(destination, guideFolder);
}

} // namespace zoetra::ProjectInstaller
