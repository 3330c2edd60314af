// An agent's edit and its render right after: the model with the real folder
// watcher and bundler, the real tool host in headless Chromium, and the
// installed in-project command, on real time.
#include "app/model/Builds.hpp"
#include "app/tools/LoopbackToolHost.hpp"

#include "kit/core/text/Numbers.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/FakeVersionHistory.hpp"
#include "testing/FileLoopServices.hpp"
#include "testing/Files.hpp"
#include "testing/ProgramRun.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include "app/session/AppModel.hpp"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A one-scene project opened by a model that follows its folder as the
/// program does, with the tool server started on that model.
class ToolHostAfterEdits : public ::testing::Test {
protected:
    ToolHostAfterEdits()
    {
        test::writeFile(root() / "timeline.json", R"({"version":1,"name":"Edits","fps":30,"width":640,"height":360,
            "scenes":["card"],"audio":[]})");
        writeScene(1000, "#000000");
        model = std::make_unique<AppModel>(test::fileLoopServices(
            settings, notifications.notifier(),
            [](fs::path root) { return std::make_shared<test::FakeVersionHistory>(std::move(root)); }));
        model->open(root(), true);
        EXPECT_TRUE(test::waitUntil([this] { return model->builds().versions().contains("card"); }));
        test::runTask(host.start(model->toolContext()));
        host.install(root());
    }

    const fs::path& root() const { return folder.path(); }

    /// Rewrites the scene document the way `sed -i` does: a new file renamed over the old one.
    void writeScene(int milliseconds, const std::string& background) const
    {
        test::writeFile(root() / "scenes/card/.scene.json.new",
                        R"({"id":"card","duration":{"ms":)" + std::to_string(milliseconds) +
                            R"(},"background":")" + background + R"("})");
        fs::rename(root() / "scenes/card/.scene.json.new", root() / "scenes/card/scene.json");
    }

    test::ProgramOutcome zoetra(const QStringList& arguments) const
    {
        return test::runProgram(root() / ".zoetra/bin/zoetra", arguments, root());
    }

    test::TemporaryFolder folder;
    InMemorySettingsStore settings;
    test::FakeNotifications notifications;
    std::unique_ptr<AppModel> model;
    LoopbackToolHost host;
};

bool closeTo(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) <= 2 && std::abs(seen.green() - wanted.green()) <= 2 &&
           std::abs(seen.blue() - wanted.blue()) <= 2;
}

TEST_F(ToolHostAfterEdits, aRenderRightAfterAnEditShowsTheEditedScene)
{
    for (int edit = 1; edit <= 20; ++edit) {
        SCOPED_TRACE(edit);
        const int milliseconds = 1000 + 100 * edit;
        const QColor background = QColor::fromHsv(edit * 17, 200, 230);
        writeScene(milliseconds, background.name().toStdString());
        // Past the end: the answer names the last frame of the scene as it now is.
        const test::ProgramOutcome render = zoetra({"render_frame", "scene=card", "t=100"});
        ASSERT_EQ(render.exitCode, 0) << render.standardError.toStdString();
        const QStringList lines = render.standardOutput.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << render.standardOutput.toStdString();
        const double last = milliseconds / 1000.0 - 1.0 / 30;
        EXPECT_TRUE(lines[0].startsWith(QString::fromStdString("card at " + numbers::fixed(last, 3) + "s")))
            << lines[0].toStdString();
        const QImage frame(lines[1], "PNG");
        ASSERT_FALSE(frame.isNull()) << lines[1].toStdString();
        const QColor seen = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        EXPECT_TRUE(closeTo(seen, background)) << seen.name().toStdString() << " for " << background.name().toStdString();
    }
}

} // namespace
} // namespace zoetra
