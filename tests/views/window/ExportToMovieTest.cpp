#include "app/model/OpenProject.hpp"
#include "app/views/window/MainWindow.hpp"
#include "app/views/export/ExportSheet.hpp"
#include "app/views/kit/Sheet.hpp"

#include "testing/Ffprobe.hpp"
#include "testing/ModelRig.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra::exportToMovieTest {
namespace {

using namespace std::chrono_literals;
using exportSheetPlan::Button;
using Kind = VideoExporter::State::Kind;

// The export sheet driving the window's real exporter: esbuild, headless
// Chromium and FFmpeg write the movie the scripted save dialog names.
TEST(ExportToMovie, theSheetWritesAnH264MovieAndReturnPressesDone)
{
    test::TemporaryFolder project, output;
    test::writeFile(project.path() / "timeline.json", R"({"version": 1, "name": "Launch", "fps": 30, "width": 160,
        "height": 90, "scenes": ["only"], "audio": []})");
    test::writeFile(project.path() / "scenes/only/scene.json", R"({"id": "only", "duration": {"ms": 1000},
        "background": "#2050ff", "layers": []})");
    test::ModelRig rig;
    rig.toolHost->startGate = Completion<Done>(); // the window's launch opens nothing of its own
    MainWindow window(rig.model(), ContentServices{rig.settings(), rig.fileChooser, rig.desktop, {}});
    window.show();
    rig.model().open(project.path(), false);
    rig.advance(1s);
    ASSERT_TRUE(rig.model().openProject().video());

    const std::filesystem::path movie = output.path() / "Launch.mp4";
    rig.fileChooser->answers = {movie};
    window.content()->setExporting(true);
    auto* sheet = qobject_cast<ExportSheet*>(window.content()->exportSheet()->content());
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->button(Button::exportMovie), Qt::LeftButton);
    VideoExporter& exporter = window.content()->exporter();
    ASSERT_TRUE(test::waitUntil([&] { return exporter.state().kind != Kind::rendering &&
                                             exporter.state().kind != Kind::idle; }, 3min));
    ASSERT_EQ(exporter.state().kind, Kind::finished) << exporter.state().message;
    EXPECT_EQ(rig.fileChooser->questions.back().proposedName, "Launch.mp4");

    const QJsonObject video = test::streamOf(test::ffprobe(movie, {"-show_streams"}), "video");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("width").toInt(), 160);
    EXPECT_EQ(video.value("height").toInt(), 90);

    EXPECT_TRUE(sheet->savedText()->isVisible());
    EXPECT_EQ(sheet->savedText()->text(), "Saved Launch.mp4");
    test::screenshot(*sheet, "export-sheet-saved");
    QTest::mouseClick(sheet->button(Button::showInFolder), Qt::LeftButton);
    EXPECT_EQ(rig.desktop->revealed, std::vector<std::filesystem::path>{movie});

    QTest::keyClick(window.content()->exportSheet(), Qt::Key_Return);
    EXPECT_EQ(exporter.state().kind, Kind::idle);
    EXPECT_FALSE(window.content()->exporting());
    EXPECT_FALSE(window.content()->exportSheet()->isVisible());
}

} // namespace
} // namespace zoetra::exportToMovieTest
