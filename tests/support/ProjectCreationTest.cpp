/*
 * Creates projects on disk from a brief and reads them back through the loaders for the project,
 * brief, storyboard and art direction. The first test fixes the exact text of the new timeline;
 * the others follow how the brief's style, brand and logo shape the art direction. Each test works
 * in a fresh temporary folder.
 */
#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "kit/core/documents/StylePreset.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

// The quotes in the name make the written JSON escape them, and 29.97 and 128.5 show whether
// fractions survive writing and reading. Style notes and brand are empty, so tests add only what
// they are about.
Brief sampleBrief()
{
    return Brief{"Launch \"v2\"", "A launch video", 30, 1920, 1080, 29.97, "minimal", "", 128.5, {}};
}

class ProjectCreation : public ::testing::Test {
protected:
    // The folder does not exist until createProject makes it, and its name holds a space.
    fs::path root() const { return parent.path() / "New Video"; }
    test::TemporaryFolder parent;
};

TEST_F(ProjectCreation, createsAFolderThatLoads)
{
    ProjectInstaller::createProject(root(), sampleBrief(), std::nullopt);

    // Compares the whole text, so key order, indentation, number format and the final line feed
    // are all fixed.
    EXPECT_EQ(test::readFile(root() / "timeline.json"),
              "{\n  \"version\": 1,\n  \"name\": \"Launch \\\"v2\\\"\",\n  \"fps\": 29.97,\n  \"width\": 1920,\n"
              "  \"height\": 1080,\n  \"tempo\": { \"bpm\": 128.5, \"offsetMs\": 0 },\n  \"scenes\": [],\n"
              "  \"audio\": []\n}\n");
    for (const char* folder : {"components", "scenes", "assets", ".zoetra/guide"})
        EXPECT_TRUE(fs::is_directory(root() / folder)) << folder;
    EXPECT_TRUE(fs::exists(root() / "CLAUDE.md"));

    const Project project = Project::load(root());
    EXPECT_EQ(project.timeline.name, "Launch \"v2\"");
    EXPECT_TRUE(project.scenes.empty());
    EXPECT_EQ(Brief::parse(test::readFile(root() / "brief.json")), sampleBrief());
    const auto storyboard = Storyboard::load(root());
    ASSERT_TRUE(storyboard);
    // The 30 is the duration from the brief; the storyboard starts as a draft without entries.
    EXPECT_EQ(*storyboard, (Storyboard{Storyboard::Status::drafting, 30, {}}));
    EXPECT_EQ(ArtDirection::load(root()), StylePreset::named("minimal")->artDirection);
}

TEST_F(ProjectCreation, brandColoursFontNotesAndLogoShapeTheArtDirection)
{
    test::TemporaryFolder source;
    test::writeFile(source.path() / "Mark.SVG", "<svg/>");
    Brief brief = sampleBrief();
    // Notes of spaces only are kept as they are and become a note; the empty notes of the sample
    // brief give none, as the next test shows.
    brief.styleNotes = "   ";
    brief.brand = {std::nullopt, {"#ff0000", "#00FF00"}, "Inter"};
    ProjectInstaller::createProject(root(), brief, source.path() / "Mark.SVG");

    // The extension of the given file is put in lower case, Mark.SVG to logo.svg, and the copy's
    // relative path is written into the brief.
    EXPECT_EQ(test::readFile(root() / "assets/logo.svg"), "<svg/>");
    EXPECT_EQ(Brief::parse(test::readFile(root() / "brief.json")).brand.logo, "assets/logo.svg");
    const ArtDirection direction = *ArtDirection::load(root());
    const auto presetPalette = StylePreset::named("minimal")->artDirection.palette;
    // The two brand colours come before the preset's palette, which follows unchanged. The first
    // is named "Brand" and later ones are numbered from 2.
    ASSERT_EQ(direction.palette.size(), 2 + presetPalette.size());
    EXPECT_EQ(direction.palette[0], (ArtDirection::Swatch{"Brand", "#ff0000", "From the brand"}));
    EXPECT_EQ(direction.palette[1], (ArtDirection::Swatch{"Brand 2", "#00FF00", "From the brand"}));
    EXPECT_EQ(direction.palette[2], presetPalette[0]);
    EXPECT_EQ(direction.typography.front(), (ArtDirection::TextStyle{"Brand", "Inter", 600, "", "", "The brand's typeface"}));
    EXPECT_EQ(direction.notes, (std::vector<ArtDirection::Note>{{"From the brief", "   "}}));
    EXPECT_EQ(direction.logo, (ArtDirection::Logo{"assets/logo.svg", ""}));
}

TEST_F(ProjectCreation, unknownStyleEmptyFontLogoWithoutExtensionAndAGivenLogoPath)
{
    test::TemporaryFolder source;
    test::writeFile(source.path() / "mark", "png?");
    Brief brief = sampleBrief();
    brief.style = "neon";
    brief.brand.font = "";
    ProjectInstaller::createProject(root(), brief, source.path() / "mark");
    // The name is "logo." plus the extension, so a file without one leaves the dot at the end.
    EXPECT_TRUE(fs::exists(root() / "assets/logo."));
    const ArtDirection direction = *ArtDirection::load(root());
    // A style that names no preset adds nothing, and an empty font adds no text style, so the logo
    // is all that is left.
    EXPECT_EQ(direction, (ArtDirection{"", {}, {}, "", "", "", ArtDirection::Logo{"assets/logo.", ""}, {}}));

    const fs::path other = parent.path() / "Other";
    // With no file to copy, a path already in the brief is passed on to the art direction as it
    // is, and nothing is created at that path.
    brief.brand.logo = "assets/brand.png";
    ProjectInstaller::createProject(other, brief, std::nullopt);
    EXPECT_EQ(ArtDirection::load(other)->logo, (ArtDirection::Logo{"assets/brand.png", ""}));
    EXPECT_FALSE(fs::exists(other / "assets/brand.png"));
}

} // namespace
} // namespace zoetra
