/*
 * Drives the complete application through one user's session and checks each action where it
 * leaves a trace: in the window's pixels, the model, the project's files and the git history. The
 * helpers read those traces from outside the program, by running git and ffprobe, walking /proc
 * and sampling single pixels. The scenario's parts run in a fixed order, since each starts from
 * the files and colours the one before it left. Nearly everything happens asynchronously, so a
 * step waits for its result before the next one acts. The application lives in an inner block, and
 * the checks for leftover processes and files come after it has been destroyed.
 */
#include "app/conversation/PersistedChats.hpp"
#include "app/composition/Composition.hpp"
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/window/ReelcraftApp.hpp"
#include "app/views/chat/ActivityRow.hpp"
#include "app/views/chat/ActivityText.hpp"
#include "app/views/chat/Composer.hpp"
#include "app/views/chat/ComposerEditor.hpp"
#include "app/views/export/ExportSheet.hpp"
#include "app/views/history/HistoryControls.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/timeline/MusicLane.hpp"
#include "app/views/window/MusicNotice.hpp"
#include "app/views/kit/Sheet.hpp"
#include "app/views/window/WindowToolbar.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/io/TemporaryName.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/Ffprobe.hpp"
#include "testing/Files.hpp"
#include "testing/ProgramRun.hpp"
#include "testing/SyntheticMusic.hpp"
#include "testing/TemporaryHome.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WavFile.hpp"
#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Used in two ways: typed as the chat message, and then expected as the exact subject of the
// version that the agent's edit leaves in the history.
const QString userText = QStringLiteral("Make the backdrop glow raspberry");
const QColor originalBackdrop(0x0f, 0x10, 0x20);
const QColor editedBackdrop(0xc8, 0x28, 0x5a);
/// Inside the frame's corner, where the backdrop alone shows at time 0.
const QPoint backdropSpot(6, 6);
// Allows for small colour shifts in the preview and in the encoded movie. The two backdrops differ
// by 185 in red alone (15 against 200), so one can never pass for the other.
constexpr int colourTolerance = 12;

fs::path artefactFolder()
{
    const fs::path folder = fs::path(ZOETRA_TEST_BINARY_DIR) / "artefacts/scenario";
    // Creating a folder that already exists is no error, so this can be called on each run.
    fs::create_directories(folder);
    return folder;
}

/// One version of the project history, newest first.
struct HistoryLine {
    std::string subject;
    // The value of the version's Zoetra-Source trailer, such as "agent"; empty if the version has
    // no such trailer. The scope below is read from its own trailer in the same way.
    std::string source;
    std::string scope;
};

// Reads the versions with git itself instead of asking the model, so the tests see what was really
// stored. If git prints nothing, the list is empty, and a wait on a count simply goes on.
std::vector<HistoryLine> historyOf(const fs::path& project)
{
    const QString gitDir = QString::fromStdString((project / ".zoetra/history.git").string());
    // The fields are parted by the control character 0x1f and the records by 0x1e, which do not
    // occur in ordinary messages, so spaces, colons and line breaks cannot split a subject.
    const QString format = QStringLiteral("%s%x1f%(trailers:key=Zoetra-Source,valueonly,separator=)%x1f"
                                          "%(trailers:key=Zoetra-Scope,valueonly,separator=)%x1e");
    const QString log = test::runProgram("/usr/bin/git", {"--git-dir", gitDir, "log", "--format=" + format}, project)
                            .standardOutput;
    std::vector<HistoryLine> lines;
    for (const QString& record : log.split(QChar(0x1e), Qt::SkipEmptyParts)) {
        // git ends each record with a line break, which lands at the start of the next one;
        // trimming takes it off before the subject is read.
        const QStringList fields = record.trimmed().split(QChar(0x1f));
        // What remains after the last record is a line break at the most. It gives one field
        // instead of three and is dropped here.
        if (fields.size() == 3)
            lines.push_back({fields[0].toStdString(), fields[1].trimmed().toStdString(),
                             fields[2].trimmed().toStdString()});
    }
    return lines;
}

// Counts exact matches, so a wait for one is not satisfied by a subject that merely contains the
// text.
std::size_t countSubjects(const std::vector<HistoryLine>& history, const std::string& subject)
{
    return std::size_t(std::count_if(history.begin(), history.end(),
                                     [&](const HistoryLine& line) { return line.subject == subject; }));
}

/// The visible texts of the labels under `root` (rich ones as their markup).
QStringList visibleTexts(const QWidget& root)
{
    QStringList texts;
    // isVisible() is also false for a label inside a hidden parent, so texts in a folded or closed
    // part of the window are left out.
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

/// The processes this one started that are still there (zombies too), with
/// their names. The web engine's helpers of the process-wide preview profile
/// are Qt's own and end with the application object.
std::vector<std::string> childProcesses()
{
    // The whole process table is read first and searched afterwards, because a process may be
    // listed before its parent.
    std::map<int, int> parents;
    std::map<int, std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Folders of processes have purely numeric names; the other entries of /proc are passed
        // over.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process can end between being listed and being read. Its file then cannot be read, and
        // it is skipped.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // The name stands in parentheses and may itself contain spaces or parentheses, so the last
        // closing one marks its end. From "42 (a b) S 7" the name is "a b", the state is S and the
        // parent is 7.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        const int pid = std::stoi(name);
        parents[pid] = parent;
        names[pid] = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1) + " [" + state + "]";
    }
    std::vector<std::string> children;
    for (const auto& [pid, parent] : parents) {
        // Climbs from each process towards the first one, so that children of children are found
        // as well. The climb ends at process 1 or at a parent that was not in the table.
        for (int ancestor = parent; ancestor > 1 && parents.contains(ancestor); ancestor = parents[ancestor]) {
            if (ancestor != ::getpid())
                continue;
            // Linux cuts the names here to 15 characters, so QtWebEngineProcess appears as
            // QtWebEngineProc. Comparing with the full name would never match.
            if (!names[pid].starts_with("QtWebEngineProc"))
                children.push_back(std::to_string(pid) + " " + names[pid]);
            break;
        }
    }
    return children;
}

/// Files this program names as its temporary ones under `folder`, the history's own store left out.
std::vector<fs::path> temporaryFiles(const fs::path& folder)
{
    std::vector<fs::path> found;
    // The iterator is kept by hand because the loop has to tell it not to enter certain folders,
    // which a range-based loop gives no access to.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == "history.git" || it->path().filename() == "node_modules") {
            // Keeps the walk out of the folder altogether, so nothing beneath it is looked at
            // either.
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().filename().string().starts_with(temporaryName::prefix))
            found.push_back(it->path());
    }
    // The result is in the order of the directory walk, which is unspecified; the caller compares
    // it with an empty list, where order does not matter.
    return found;
}

/// The files directly in `folder` whose names end with `ending`, sorted.
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& ending)
{
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code a folder that does not exist gives an empty list instead of an
    // exception. An empty `ending` matches each name, which the last check of the scenario uses to
    // list the whole folder.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().ends_with(ending))
            files.push_back(entry.path());
    // Directories are listed in no particular order, so sorting makes the result comparable with
    // an expected list.
    std::sort(files.begin(), files.end());
    return files;
}

QColor previewColour(QWebEngineView& preview)
{
    const QImage shot = preview.grab().toImage();
    // A view that cannot be grabbed yet gives an invalid colour in place of a read from an empty
    // image, so the function can be called while the page is still loading.
    return shot.isNull() ? QColor() : shot.pixelColor(backdropSpot);
}

// Reads the same spot as previewColour, but from the exported movie's first frame, so the two can
// be compared with the same expected colour. `width` must be the movie's own width, or the wrong
// pixel is read.
QColor movieColour(const fs::path& movie, int width)
{
    const QByteArray frame = test::firstFrameRgba(movie);
    // The frame is rows of pixels with four bytes each and no gaps. For a width of 1000 the spot
    // (6, 6) begins at byte (6 × 1000 + 6) × 4 = 24024.
    const qsizetype at = (qsizetype(backdropSpot.y()) * width + backdropSpot.x()) * 4;
    // A missing or cut-off frame gives an invalid colour instead of a read past its end.
    if (frame.size() < at + 4)
        return {};
    // char may be signed, in which case a red of 200 would arrive as -56; the cast restores the
    // range 0 to 255. The fourth byte, the alpha, is not used.
    return QColor(uchar(frame[at]), uchar(frame[at + 1]), uchar(frame[at + 2]));
}

// Sends the two events of a real drop in their order, entering and then dropping, straight to the
// target. Both are handled before sendEvent returns, so the mime data may live on the stack.
void dropMusic(QWidget& target, const fs::path& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    const QPointF centre = QPointF(target.rect().center());
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A failed assertion here leaves this function only. The calling test goes on and then fails
    // while waiting for the music notice.
    ASSERT_TRUE(enter.isAccepted()) << "the window takes a dropped song";
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

/// Prints how long each step of the scenario took, for the test's log.
class StepClock {
public:
    // restart() returns the milliseconds so far and begins again in one call, so each line covers
    // the time since the previous lap, or since the clock was made for the first one.
    void lap(const char* step)
    {
        std::cout << "[ scenario ] " << step << ": " << timer_.restart() / 1000.0 << " s" << std::endl;
    }

private:
    // The timer is started as part of its initialisation, because calling restart() on a timer
    // that was never started is undefined.
    QElapsedTimer timer_ = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
};

/// The program's settings for a user who finished onboarding and chose the
/// scenario's script as a custom agent speaking Claude Code's stream-json.
void chooseTheScriptedAgent(SettingsStore& settings, const fs::path& script)
{
    // The settings must be written before the application is composed from them. With onboarding
    // marked as done, the scenario begins in the main window.
    settings.set(std::string(ReelcraftApp::onboardingKey), true);
    // Selects the agent by its id only; the program to run is in the configuration stored under
    // "agent.custom" below, so both entries are needed.
    settings.set("agent.selected", std::string("custom"));
    CustomAgentConfig agent;
    agent.name = "Scenario agent";
    agent.executable = script.string();
    agent.arguments = "";
    agent.output = CustomAgentConfig::OutputFormat::claudeStreamJSON;
    agent.promptOnStdin = true;
    settings.set("agent.custom", SettingsData{agent.toJSON()});
}

// A user's day with the real application: the sample opens, a song is
// dropped on the window, a message goes to the agent, whose edit lands in the
// preview and the history, is undone and redone, and the video is exported.
// Only the agent is a stand-in: a script speaking Claude Code's stream-json.
TEST(EndToEnd, anAgentsEditIsPreviewedCheckpointedUndoneAndExported)
{
    // The home, the work folder and the settings are declared outside the inner block, so they
    // outlast the application and their files can still be examined at the end.
    test::TemporaryHome home;
    test::TemporaryFolder work;
    const fs::path script = work.path() / "backdrop-agent.sh";
    // The scenario runs a copy, so making it executable does not touch the file in the source
    // tree.
    fs::copy_file(fs::path(ZOETRA_TEST_SOURCE_DIR) / "views/scenario/backdrop-agent.sh", script);
    fs::permissions(script, fs::perms::owner_all);
    const fs::path agentInput = work.path() / "agent-input.txt";
    const fs::path song = work.path() / "Groove.wav";
    const test::SyntheticTrack track = test::synthesiseTrack({.bpm = 120, .seconds = 6, .loudFromBar = 2});
    test::writeWavFile(song, track.samples, 1, 22050);
    // The folder has to exist before the save dialog is given a path in it. Nothing else is put
    // there, so the last check can expect the movie alone.
    fs::create_directories(work.path() / "Movies");
    const fs::path movie = work.path() / "Movies/Sample.mp4";

    FileSettingsStore settings(FileSettingsStore::standardFile());
    chooseTheScriptedAgent(settings, script);
    // The environment is spelled out rather than taken from whoever runs the test.
    // SCENARIO_AGENT_INPUT tells the script where to write what it received, which the agent step
    // reads back.
    const auto shell = std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home.folder.path().string()},
        {"SCENARIO_AGENT_INPUT", agentInput.string()}});
    {
        // The end of this block destroys the application, and the checks for leftovers below rely
        // on that having happened.
        ReelcraftApp app(*qobject_cast<QApplication*>(qApp),
                         composeApplication({settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }}));
        app.start();
        MainWindow& window = app.mainWindow();
        AppModel& model = app.model();
        const fs::path project = home.sample();
        const fs::path sceneFile = project / "scenes/01-hello/scene.json";
        const std::string sceneScope = "scene:01-hello";
        StepClock clock;

        // 1. The sample opens and builds; a dropped song is analysed and joins the video.
        ASSERT_TRUE(test::waitUntil([&] { return model.openProject().project() && model.openProject().project()->root == project; }, 60s))
            << model.openProject().loadError().value_or("");
        // The scene list must not be empty as well, since otherwise zero versions for zero scenes
        // would end the wait before anything was built.
        ASSERT_TRUE(test::waitUntil([&] {
            return model.builds().versions().size() == model.openProject().scenes().size() && !model.openProject().scenes().empty();
        }, 120s));
        for (const auto& [scene, version] : model.builds().versions())
            EXPECT_EQ(version, 1) << scene;
        EXPECT_TRUE(model.builds().buildErrors().empty());
        ASSERT_TRUE(test::waitUntil([&] { return countSubjects(historyOf(project), "Project created") == 1; }, 60s));
        // The chat, the file and the history scope checked later all belong to this scene, so the
        // scenario stops here if another one is selected.
        ASSERT_EQ(model.selection().sceneId(), "01-hello");

        dropMusic(*window.content(), song);
        // The notice shows only during the analysis, so it is looked for directly after the drop,
        // and afresh on each try in case it does not exist yet.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto* notice = window.findChild<MusicNotice*>();
            return notice && notice->isVisible();
        }, 10s)) << "\"Listening to the music…\" while the song is analysed";
        const ProjectMusic& music = model.music();
        // Both conditions are needed: before the analysis begins it is also "not analysing", and
        // the waveform shows that it has produced a result.
        ASSERT_TRUE(test::waitUntil([&] { return !music.analyzingMusic() && music.waveform().has_value(); }, 120s))
            << model.editHistory().error().value_or("");
        ASSERT_TRUE(test::waitUntil([&] { return countSubjects(historyOf(project), "Added music") == 1; }, 60s));
        EXPECT_FALSE(window.findChild<MusicNotice*>()->isVisible());
        ASSERT_TRUE(test::waitUntil([&] {
            const auto lanes = window.findChildren<MusicLane*>();
            return std::any_of(lanes.begin(), lanes.end(), [](const MusicLane* lane) { return lane->isVisible(); });
        }, 10s)) << "the music lane joins the layer timeline";

        auto* preview = window.findChild<QWebEngineView*>();
        ASSERT_NE(preview, nullptr);
        // The original colour must be seen before the agent works; otherwise the later change of
        // colour would not prove that the preview followed the edit.
        ASSERT_TRUE(test::waitUntil([&] { return test::near(previewColour(*preview), originalBackdrop, colourTolerance); },
                                    60s)) << previewColour(*preview).name().toStdString();
        test::screenshot(window, "scenario-1-sample-with-music");
        clock.lap("opening and music");

        // 2. A message to the agent: its steps and reply in the chat, its edit in the preview and the history.
        const AgentAvailability& agent = model.agentAvailability();
        // Detection runs in the background. The message can be sent only once it has finished and
        // found the script.
        ASSERT_TRUE(test::waitUntil([&] { return agent.detectionFinished() && agent.installation(); }, 60s));
        // The exact text of the scene file is kept to prove later that undo restores it
        // completely, and the build number to show that the edit causes no build.
        const std::string originalScene = test::readFile(sceneFile);
        const int buildBefore = model.builds().versions().at("01-hello");
        auto* composer = window.findChild<Composer*>();
        ASSERT_NE(composer, nullptr);
        composer->editor()->setFocus();
        QTest::keyClicks(composer->editor(), userText);
        // Stops early with a clear failure, because a click on a disabled button does nothing and
        // the wait below would run for its full two minutes.
        ASSERT_TRUE(composer->sendButton()->isEnabled());
        QTest::mouseClick(composer->sendButton(), Qt::LeftButton);

        // The turn is over only when no scope is busy and its version is in the history. Requiring
        // a count of exactly one also catches a turn that is stored twice.
        ASSERT_TRUE(test::waitUntil([&] {
            return model.conversation().busyScopes().empty() && countSubjects(historyOf(project), userText.toStdString()) == 1;
        }, 120s));
        // A copy, so the list stays as it was at the end of the turn when it is compared with the
        // saved chats further down.
        const std::vector<ChatItem> chat = model.conversation().chats().at(sceneScope);
        std::vector<std::string> kinds, toolSteps;
        for (const ChatItem& item : chat) {
            kinds.emplace_back(kindName(item.kind));
            if (item.kind == ChatItem::Kind::tool)
                toolSteps.push_back(item.text);
        }
        EXPECT_EQ(kinds, (std::vector<std::string>{"user", "tool", "tool", "assistant", "status"}));
        ASSERT_EQ(toolSteps.size(), 2u);
        // The escapes are the two UTF-8 bytes of the middle dot between the tool's name and its
        // detail.
        EXPECT_EQ(toolSteps[0], "Bash \xC2\xB7 .zoetra/bin/zoetra render_frame scene=01-hello t=0");
        EXPECT_EQ(toolSteps[1], "Edit \xC2\xB7 scene.json");

        auto* activity = window.findChild<ActivityRow*>();
        ASSERT_NE(activity, nullptr);
        // Opens the row so that its single steps can be read from the labels.
        QTest::mouseClick(activity->titleButton(), Qt::LeftButton);
        QStringList phrases;
        for (const QLabel* step : activity->stepLabels())
            phrases << step->text();
        // The expected wording comes from the same phrase function the row is meant to use, so
        // rewording a phrase does not break this check; the order and number of steps still count.
        EXPECT_EQ(phrases, (QStringList{QString::fromStdString(activityText::phrase(toolSteps[0])),
                                        QString::fromStdString(activityText::phrase(toolSteps[1]))}));
        const QStringList shown = visibleTexts(*window.content()->sidebarPlace());
        // The texts are searched for as parts of labels, because a label may hold them as markup.
        for (const QString& expected : {userText, QStringLiteral("The backdrop glows raspberry now."),
                                        QStringLiteral("4s \u00B7 $0.01")})
            EXPECT_FALSE(shown.filter(expected).isEmpty()) << expected.toStdString() << " in "
                                                           << shown.join(" | ").toStdString();

        EXPECT_FALSE(filesIn(project / ".zoetra/renders", ".png").empty()) << "the render reached the tool server";
        const std::string input = test::readFile(agentInput);
        EXPECT_NE(input.find(userText.toStdString()), std::string::npos);
        EXPECT_NE(input.find("01-hello"), std::string::npos) << "the turn's context names the scene";

        ASSERT_TRUE(test::waitUntil([&] { return test::near(previewColour(*preview), editedBackdrop, colourTolerance); },
                                    60s)) << previewColour(*preview).name().toStdString();
        EXPECT_EQ(model.builds().versions().at("01-hello"), buildBefore) << "a changed scene.json builds nothing";
        // The picture is made separately from the preview and may not be there yet, hence the
        // find() before its pixel is read.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto thumbnail = model.builds().thumbnails().find("01-hello");
            return thumbnail != model.builds().thumbnails().end() &&
                   test::near(thumbnail->second.pixelColor(2, 2), editedBackdrop, colourTolerance);
        }, 60s)) << "the strip's picture of the scene follows the edit";
        // Kept as the text that redo has to bring back.
        const std::string editedScene = test::readFile(sceneFile);
        EXPECT_NE(editedScene, originalScene);

        const std::vector<HistoryLine> history = historyOf(project);
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front().subject, userText.toStdString());
        EXPECT_EQ(history.front().source, "agent");
        EXPECT_EQ(history.front().scope, sceneScope);
        // The chat read back from the project folder must equal the one in memory, which shows
        // that the finished turn was saved.
        EXPECT_EQ(readPersistedChats(project).chats.at(sceneScope), chat);
        test::screenshot(window, "scenario-2-agent-edit");
        clock.lap("agent turn");

        // 3. Undo in the toolbar puts the file, the preview and the history back.
        HistoryControls& historyControls = *window.content()->toolbar()->historyControls();
        ASSERT_TRUE(test::waitUntil([&] { return historyControls.undoButton()->isEnabled(); }, 30s));
        // Undo needs an earlier version to return to, and the next line reads the entry at index
        // 1.
        ASSERT_TRUE(model.editHistory().position() && model.editHistory().position()->versions.size() >= 2);
        // Saved before the click, because the version that the undo adds is named after this
        // message and not after the agent's edit.
        const std::string earlier = model.editHistory().position()->versions.at(1).message;
        QTest::mouseClick(historyControls.undoButton(), Qt::LeftButton);
        // The file, the history and the preview are waited for one by one, as each follows the
        // undo in its own time.
        ASSERT_TRUE(test::waitUntil([&] { return test::readFile(sceneFile) == originalScene; }, 30s));
        ASSERT_TRUE(test::waitUntil([&] { return historyOf(project).front().subject == "Undo: " + earlier; }, 30s))
            << historyOf(project).front().subject;
        ASSERT_TRUE(test::waitUntil([&] { return test::near(previewColour(*preview), originalBackdrop, colourTolerance); },
                                    60s)) << previewColour(*preview).name().toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return historyControls.redoButton()->isEnabled(); }, 30s));
        test::screenshot(window, "scenario-3-undone");
        clock.lap("undo");

        // 4. Redo, then export the movie through the export sheet.
        QTest::mouseClick(historyControls.redoButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return test::readFile(sceneFile) == editedScene; }, 30s));
        // The export must not begin before the project shows the edited scene again, as the
        // movie's first frame is later compared with this colour.
        ASSERT_TRUE(test::waitUntil([&] { return test::near(previewColour(*preview), editedBackdrop, colourTolerance); },
                                    60s));

        QTest::mouseClick(window.content()->toolbar()->exportButton(), Qt::LeftButton);
        // The cast gives null if the open sheet is of another kind, and the assertion then stops
        // the test before it is used.
        auto* sheet = qobject_cast<ExportSheet*>(window.content()->exportSheet()->content());
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->formatRow(ExportFormat::h264), Qt::LeftButton);
        // The first choice is the project's own size, which the width and height checks on the
        // finished movie rely on.
        sheet->resolutionPicker()->setCurrentIndex(0);
        QTest::mouseClick(sheet->button(exportSheetPlan::Button::exportMovie), Qt::LeftButton);
        QFileDialog* saveDialog = nullptr;
        // The dialog is created in answer to the click, so it is searched for on each try; the
        // pointer found last is used after the wait.
        ASSERT_TRUE(test::waitUntil([&] {
            saveDialog = window.findChild<QFileDialog*>();
            return saveDialog && saveDialog->isVisible();
        }, 10s));
        saveDialog->selectFile(QString::fromStdString(movie.string()));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object,
        // just as its save button would lead to it.
        QMetaObject::invokeMethod(saveDialog, "accept");
        VideoExporter& exporter = window.content()->exporter();
        using Kind = VideoExporter::State::Kind;
        // A failed export ends the wait too, so the next line can report its message without
        // sitting out the eight minutes.
        ASSERT_TRUE(test::waitUntil([&] {
            return exporter.state().kind == Kind::finished || exporter.state().kind == Kind::failed;
        }, 8min));
        ASSERT_EQ(exporter.state().kind, Kind::finished) << exporter.state().message;
        EXPECT_EQ(sheet->savedText()->text(), "Saved Sample.mp4");
        test::screenshot(*sheet, "scenario-4-exported");

        // With -count_frames ffprobe decodes the whole stream and reports nb_read_frames, the
        // number of frames really present and not one taken from the file's header.
        const QJsonObject report = test::ffprobe(movie, {"-count_frames", "-show_streams"});
        // Written before the checks, so the report is there to look at when one of them fails.
        std::ofstream(artefactFolder() / "ffprobe.json") << QJsonDocument(report).toJson().toStdString();
        const QJsonObject video = test::streamOf(report, "video");
        const Timeline& timeline = model.openProject().project()->timeline;
        EXPECT_EQ(video.value("codec_name").toString(), "h264");
        EXPECT_EQ(video.value("width").toInt(), timeline.width);
        EXPECT_EQ(video.value("height").toInt(), timeline.height);
        // ffprobe gives the count as text. The expected number is rounded to the nearest frame: 30
        // frames a second over 4.5 seconds would make 135.
        EXPECT_EQ(video.value("nb_read_frames").toString().toLongLong(),
                  std::llround(timeline.fps * model.openProject().video()->duration));
        EXPECT_FALSE(test::streamOf(report, "audio").isEmpty()) << "the song is in the movie";
        EXPECT_TRUE(test::near(movieColour(movie, int(timeline.width)), editedBackdrop, colourTolerance))
            << movieColour(movie, int(timeline.width)).name().toStdString();
        clock.lap("redo and export");

        // 5. Quit from the File menu, as the program's main loop sees it.
        QTimer::singleShot(0, window.commands().quit, &QAction::trigger);
        QApplication::exec();
    }
    // Every process of ours goes: the wait ends as the last one is reaped. The
    // bound is for one that never goes; on a loaded machine killed browsers
    // take their time to be torn down and reaped.
    ASSERT_TRUE(test::waitUntil([] { return childProcesses().empty(); }, 2min))
        << ::testing::PrintToString(childProcesses());
    // Checked only after the processes have gone, since one still running could be holding or
    // removing a temporary file.
    EXPECT_EQ(temporaryFiles(home.sample()), std::vector<fs::path>{});
    // The empty ending lists each entry, so a partly written file left beside the movie would fail
    // the test.
    EXPECT_EQ(filesIn(work.path() / "Movies", ""), std::vector<fs::path>{movie});
}

} // namespace
} // namespace zoetra
