#include "app/views/export/ExportSheetPlan.hpp"

#include <gtest/gtest.h>

namespace zoetra::exportSheetPlanTest {
namespace {

using exportSheetPlan::Button;
using exportSheetPlan::Frame;
using Kind = VideoExporter::State::Kind;

TEST(ExportSheetPlan, summarisesScenesDurationSizeAndRate)
{
    struct Case {
        const char* name;
        std::size_t scenes;
        std::optional<double> duration;
        std::optional<Frame> frame;
        double scale;
        const char* line;
    };
    const Case cases[] = {
        {"the project", 6, 12.5, Frame{1920, 1080, 30}, 1, "6 scenes \u00B7 12.50s \u00B7 1920\u00D71080 \u00B7 30 fps"},
        {"doubled", 6, 12.5, Frame{1920, 1080, 30}, 2, "6 scenes \u00B7 12.50s \u00B7 3840\u00D72160 \u00B7 30 fps"},
        {"a rate just under 30", 6, 12.5, Frame{1920, 1080, 29.97}, 1,
         "6 scenes \u00B7 12.50s \u00B7 1920\u00D71080 \u00B7 29 fps"},
        {"one scene", 1, 2, Frame{1280, 720, 30}, 1, "1 scene \u00B7 2.00s \u00B7 1280\u00D7720 \u00B7 30 fps"},
        {"an odd size doubled then truncated", 1, 2, Frame{1001, 333, 24}, 1.5,
         "1 scene \u00B7 2.00s \u00B7 1501\u00D7499 \u00B7 24 fps"},
        {"no project", 0, std::nullopt, std::nullopt, 1, "0 scenes \u00B7 0.00s \u00B7 1920\u00D71080 \u00B7 60 fps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportSheetPlan::summary(c.scenes, c.duration, c.frame, c.scale), c.line) << c.name;
}

TEST(ExportSheetPlan, rendersTheProgressInWholePercentTruncated)
{
    EXPECT_EQ(exportSheetPlan::renderingText(0), "Rendering 0%");
    EXPECT_EQ(exportSheetPlan::renderingText(0.999), "Rendering 99%");
    EXPECT_EQ(exportSheetPlan::renderingText(1), "Rendering 100%");
}

TEST(ExportSheetPlan, offersTheButtonsOfEachStateWithItsDefault)
{
    struct Case {
        Kind state;
        bool hasVideo;
        exportSheetPlan::Buttons buttons;
    };
    const Case cases[] = {
        {Kind::idle, true, {{Button::cancel, Button::exportMovie}, Button::exportMovie, true}},
        {Kind::idle, false, {{Button::cancel, Button::exportMovie}, Button::exportMovie, false}},
        {Kind::failed, true, {{Button::cancel, Button::exportMovie}, Button::exportMovie, true}},
        {Kind::rendering, true, {{Button::cancel}, std::nullopt, false}},
        {Kind::finished, true, {{Button::showInFolder, Button::done}, Button::done, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportSheetPlan::buttons(c.state, c.hasVideo), c.buttons) << int(c.state) << " " << c.hasVideo;
    EXPECT_EQ(exportSheetPlan::title(Button::exportMovie), "Export\u2026");
}

TEST(ExportSheetPlan, proposesTheTimelinesNameWithTheFormatsOneFileType)
{
    using Proposal = exportSheetPlan::SaveProposal;
    EXPECT_EQ(exportSheetPlan::saveProposal("Launch", ExportFormat::prores4444),
              (Proposal{"Launch.mov", "QuickTime movie", "mov"}));
    EXPECT_EQ(exportSheetPlan::saveProposal("Launch", ExportFormat::hevc),
              (Proposal{"Launch.mp4", "MPEG-4 movie", "mp4"}));
}

TEST(ExportSheetPlan, describesEveryFormat)
{
    const char* lines[] = {"Plays everywhere. Best for sharing.", "Smaller files at the same quality.",
                           "Editing-grade quality for Final Cut or Premiere.", "Highest quality, keeps transparency."};
    for (std::size_t index = 0; index < allExportFormats.size(); ++index)
        EXPECT_EQ(exportSheetPlan::description(allExportFormats[index]), lines[index]);
}

} // namespace
} // namespace zoetra::exportSheetPlanTest
