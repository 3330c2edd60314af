// The new-video sheet in the main window's sheet place, over the real model
// with fake collaborators and, as its coding agent, a custom-agent script.
#include "app/conversation/Conversation.hpp"
#include "app/conversation/StoryboardPrompts.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/views/newvideo/NewVideoSheet.hpp"

#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/ColorWell.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/newvideo/DisclosureHeader.hpp"
#include "app/views/newvideo/FormatTile.hpp"
#include "app/views/newvideo/Stepper.hpp"
#include "app/views/newvideo/StyleCard.hpp"
#include "app/views/kit/Sheet.hpp"
#include "kit/core/chat/ChatItem.hpp"
#include "kit/core/documents/StylePreset.hpp"

#include "testing/Files.hpp"
#include "testing/ModelRig.hpp"
#include "testing/RunTask.hpp"
#include "testing/SignalLog.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

class NewVideoSheetRig : public ::testing::Test {
protected:
    NewVideoSheetRig()
    {
        settings.set("projects.directory", (folder.path() / "Videos").string());
        const auto script = folder.path() / "agent.sh";
        test::writeFile(script, "#!/bin/sh\ncat > \"" + said().string() + "\"\necho 'On it.'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        rig.agents.kinds = {"custom"};
        model().agents().setCustom({"Script", script.string(), "", CustomAgentConfig::OutputFormat::text, true});
        model().agents().setSelectedID("custom");

        window.resize(900, 820);
        sheet = new Sheet(&window);
        sheet->setContentFactory([this] {
            return new NewVideoSheet(model().agentAvailability(), std::bind_front(&AppModel::createVideo, &model()),
                                     rig.fileChooser);
        });
        sheet->bind([this] { return model().windowState().showingNewVideo(); },
                    [this](bool on) { model().windowState().showNewVideo(on); });
        QObject::connect(&model().windowState(), &WindowState::showingNewVideoChanged, sheet, &Sheet::follow);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        model().windowState().showNewVideo(true);
    }

    AppModel& model() { return rig.model(); }
    NewVideoSheet& content() { return *qobject_cast<NewVideoSheet*>(sheet->content()); }
    std::filesystem::path said() const { return folder.path() / "said.txt"; }
    void typePrompt(const QString& text)
    {
        content().promptEditor().setFocus();
        QTest::keyClicks(&content().promptEditor(), text);
    }
    static void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center()); }
    std::filesystem::path file(const std::string& name)
    {
        test::writeFile(folder.path() / "in" / name, "not really " + name);
        return folder.path() / "in" / name;
    }

    test::TemporaryFolder folder;
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    QWidget window;
    Sheet* sheet = nullptr;
};

TEST_F(NewVideoSheetRig, createMakesTheProjectOpensItsStoryboardAndDraftsOnceDetectionHasFinished)
{
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(content().createButton().text(), "Create && Draft Storyboard") << "one ampersand shown";
    EXPECT_TRUE(content().createButton().isDefault()) << "Return creates";
    typePrompt("  a 30-second launch video for my app");
    QTest::keyClick(&content().promptEditor(), Qt::Key_Return);
    EXPECT_EQ(content().nameField().placeholderText(), "A 30 second launch");
    EXPECT_FALSE(content().createButton().isEnabled()) << "no agent found yet";
    test::runTask(model().agentAvailability().redetect());
    ASSERT_TRUE(model().agentAvailability().installation());
    EXPECT_TRUE(content().createButton().isEnabled()) << "enabled as soon as an agent is found";
    EXPECT_FALSE(model().agentAvailability().detectionFinished());

    content().lengthStepper().step(+1);
    click(content().formatTile(VideoFormat::portrait));
    click(*content().styleCards()[2]);
    content().styleNotesField().setFocus();
    QTest::keyClicks(&content().styleNotesField(), "No neon ");
    click(content().brandHeader());
    rig.fileChooser->answers = {file("Mark.svg"), file("song.mp3")};
    click(content().logoButton());
    click(content().addColorButton());
    click(content().addColorButton());
    QTest::keyClicks(&content().fontField(), "Inter");
    click(content().chooseSongButton());
    content().nameField().setFocus();
    QTest::keyClicks(&content().nameField(), " Q1/Q2 launch ");
    QCoreApplication::processEvents(); // lay out and show the rows that came with the brand and the song
    test::screenshot(content(), "new-video-sheet-filled");

    click(content().createButton());
    EXPECT_FALSE(model().windowState().showingNewVideo());
    EXPECT_FALSE(sheet->isVisible());
    const std::filesystem::path root = folder.path() / "Videos" / " Q1-Q2 launch ";
    ASSERT_TRUE(model().openProject().project());
    EXPECT_EQ(model().openProject().project()->root, root);
    Brief expected;
    expected.name = " Q1/Q2 launch ";
    expected.prompt = "a 30-second launch video for my app";
    expected.seconds = 35;
    expected.width = 1080;
    expected.height = 1920;
    expected.fps = 60;
    expected.style = StylePreset::all()[2].id;
    expected.styleNotes = "No neon ";
    expected.bpm = 120;
    const std::string accent = colorText::hex(semantic::accent()).toStdString();
    expected.brand = {std::nullopt, {accent, accent}, "Inter"};
    EXPECT_EQ(Brief::parse(test::readFile(root / "brief.json")), expected);
    EXPECT_EQ(model().windowState().workspaceTab(), WorkspaceTab::storyboard);
    EXPECT_EQ(model().windowState().chatScope(), ChatScope::project);
    EXPECT_EQ(model().windowState().sidebarTab(), SidebarTab::chat);
    EXPECT_EQ(std::count(rig.trace.begin(), rig.trace.end(), "import music"), 1);

    const auto projectChat = [&] {
        std::vector<std::string> texts;
        const auto chat = model().conversation().chats().find("project");
        if (chat != model().conversation().chats().end())
            for (const ChatItem& item : chat->second)
                texts.push_back(item.text);
        return texts;
    };
    rig.advance(1s);
    EXPECT_FALSE(std::filesystem::exists(said())) << "no draft before detection has finished";
    EXPECT_TRUE(projectChat().empty());
    model().launch();
    ASSERT_TRUE(test::waitUntil([&] {
        rig.advance(10ms);
        return model().agentAvailability().detectionFinished();
    }));
    ASSERT_TRUE(test::waitUntil([&] {
        rig.advance(100ms);
        return projectChat().size() == 2;
    }));
    EXPECT_EQ(projectChat(), (std::vector<std::string>{std::string(storyboardPrompts::draftingMessage), "On it."}))
        << "the script was asked to draft and answered";
    EXPECT_TRUE(std::filesystem::exists(said())) << "the script ran";
}

// Tab reads the sheet as it is laid out: from the prompt to the length's
// segments, then the stepper beside them, then the formats from the left.
TEST_F(NewVideoSheetRig, tabReadsTheSheetAsItIsLaidOut)
{
    NewVideoSheet& view = content();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    view.promptEditor().setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &view.promptEditor());
    std::vector<QWidget*> read;
    for (int tab = 0; tab < 4; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        read.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(read, (std::vector<QWidget*>{&view.lengthPicker(), &view.lengthStepper(),
                                           &view.formatTile(VideoFormat::landscape), view.styleCards().front()}));
}

// On a screen lower than the sheet (a sheet keeps within the screen's room)
// its form scrolls above the footer, which stays in sight however far the
// keyboard goes down the form.
TEST_F(NewVideoSheetRig, theFooterStaysUnderTheFormOnALowScreen)
{
    NewVideoSheet low(model().agentAvailability(), [](Brief, auto, auto) {}, rig.fileChooser);
    EXPECT_EQ(low.sizeHint(), NewVideoSheet::sheetSize);
    ASSERT_LE(low.minimumSizeHint().height(), 600) << "it may be lower than it would like";
    low.resize(NewVideoSheet::sheetSize.width(), 600);
    low.show();
    low.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&low));
    const auto whollyShown = [&low](QWidget& widget) {
        return low.rect().contains(QRect(widget.mapTo(&low, QPoint(0, 0)), widget.size()));
    };
    EXPECT_TRUE(whollyShown(low.createButton())) << "Create at the sheet's foot";
    low.promptEditor().setFocus(Qt::TabFocusReason);
    for (int tab = 0; tab < 12; ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(focused->visibleRegion().isEmpty()) << focused->metaObject()->className() << " scrolled into sight";
    EXPECT_TRUE(whollyShown(low.createButton()));
    test::screenshot(low, "new-video-low-screen");
}

TEST_F(NewVideoSheetRig, cancelChangesNothingButTheSheetsFlag)
{
    typePrompt("A video nobody will make");
    click(content().brandHeader());
    click(content().addColorButton());
    test::SignalLog log({&model(), &model().windowState()});
    click(content().cancelButton());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(log.fired(), std::set<std::string>{"showingNewVideoChanged"});
    EXPECT_TRUE(rig.createdProjects.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Videos"));

    model().windowState().showNewVideo(true);
    EXPECT_TRUE(content().promptEditor().toPlainText().isEmpty()) << "a new sheet starts afresh";
    EXPECT_TRUE(content().colorWells().empty());
    EXPECT_TRUE(content().brandContent().isHidden()) << "the brand group collapsed again";
}

TEST_F(NewVideoSheetRig, theLengthPickerGrowsAFifthSegmentAndTheSteppersStopAtTheirBounds)
{
    NewVideoSheet& view = content();
    EXPECT_EQ(view.lengthTitles(), (QStringList{"15s", "30s", "45s", "60s"}));
    EXPECT_EQ(view.lengthPicker().currentIndex(), 1);
    const std::pair<QStringList, int> steps[] = {
        {{"15s", "30s", "45s", "60s", "35s"}, 4},
        {{"15s", "30s", "45s", "60s", "40s"}, 4},
        {{"15s", "30s", "45s", "60s"}, 2},
    };
    for (const auto& [titles, chosen] : steps) {
        QTest::mouseClick(&view.lengthStepper(), Qt::LeftButton, {}, QPoint(7, 3));
        EXPECT_EQ(view.lengthTitles(), titles);
        EXPECT_EQ(view.lengthPicker().currentIndex(), chosen);
    }
    view.lengthPicker().setCurrentIndex(0);
    EXPECT_EQ(view.fields().seconds, 15);
    EXPECT_EQ(view.lengthTitles().size(), 4);
    for (int i = 0; i < 5; ++i)
        view.lengthStepper().step(-1);
    EXPECT_EQ(view.fields().seconds, 5);
    EXPECT_FALSE(view.lengthStepper().canStepDown());
    for (int i = 0; i < 40; ++i)
        view.lengthStepper().step(+1);
    EXPECT_EQ(view.fields().seconds, 180);
    EXPECT_FALSE(view.lengthStepper().canStepUp());
    EXPECT_EQ(view.lengthTitles().back(), "180s");

    for (int i = 0; i < 70; ++i)
        view.tempoStepper().step(-1);
    EXPECT_EQ(view.fields().bpm, 60);
    EXPECT_EQ(view.tempoLabel().text(), "60 BPM");
    for (int i = 0; i < 130; ++i)
        view.tempoStepper().step(+1);
    EXPECT_EQ(view.fields().bpm, 180);
    EXPECT_EQ(view.tempoLabel().text(), "180 BPM");
}

TEST_F(NewVideoSheetRig, oneFormatAndOneStyleAreChosenAtATime)
{
    NewVideoSheet& view = content();
    const auto chosenFormats = [&] {
        std::vector<VideoFormat> chosen;
        for (const VideoFormat format : allVideoFormats)
            if (view.formatTile(format).isChecked())
                chosen.push_back(format);
        return chosen;
    };
    EXPECT_EQ(chosenFormats(), std::vector<VideoFormat>{VideoFormat::landscape});
    click(view.formatTile(VideoFormat::feed));
    EXPECT_EQ(chosenFormats(), std::vector<VideoFormat>{VideoFormat::feed});
    EXPECT_EQ(view.fields().format, VideoFormat::feed);
    EXPECT_EQ(view.formatTile(VideoFormat::feed).toolTip(), "1080\u00D71350");

    ASSERT_EQ(view.styleCards().size(), StylePreset::all().size());
    const auto chosenStyles = [&] {
        std::vector<QString> chosen;
        for (StyleCard* card : view.styleCards())
            if (card->isChecked())
                chosen.push_back(card->id());
        return chosen;
    };
    EXPECT_EQ(chosenStyles(), std::vector<QString>{"minimal"}) << "the first preset at first";
    click(*view.styleCards().back());
    EXPECT_EQ(chosenStyles(), std::vector<QString>{QString::fromStdString(StylePreset::all().back().id)});
    EXPECT_EQ(view.fields().style, StylePreset::all().back().id);

    const QImage shot = test::screenshot(view, "new-video-sheet");
    const QRect feed(view.formatTile(VideoFormat::feed).mapTo(&view, QPoint(0, 0)), QSize(62, 64));
    EXPECT_TRUE(test::near(shot.pixelColor(feed.left(), feed.center().y()), semantic::accent(), 40))
        << "the chosen tile's accent border";
    const QRect landscape(view.formatTile(VideoFormat::landscape).mapTo(&view, QPoint(0, 0)), QSize(62, 64));
    EXPECT_FALSE(test::near(shot.pixelColor(landscape.left(), landscape.center().y()), semantic::accent(), 80));
}

TEST_F(NewVideoSheetRig, theBrandGroupGathersALogoUpToFourColoursAndAFont)
{
    NewVideoSheet& view = content();
    EXPECT_TRUE(view.brandContent().isHidden());
    click(view.brandHeader());
    ASSERT_FALSE(view.brandContent().isHidden());
    EXPECT_FALSE(view.addColorButton().isHidden());
    EXPECT_TRUE(view.removeColorButton().isHidden()) << "no colours: plus only";
    for (int i = 0; i < 4; ++i)
        click(view.addColorButton());
    EXPECT_EQ(view.colorWells().size(), 4u);
    EXPECT_TRUE(view.addColorButton().isHidden()) << "four colours at most";
    click(*view.colorWells()[0]);
    ASSERT_NE(view.colorWells()[0]->picker(), nullptr);
    view.colorWells()[0]->picker()->dialog()->setCurrentColor(Qt::red);
    view.colorWells()[0]->picker()->close();
    click(view.removeColorButton());
    EXPECT_EQ(view.colorWells().size(), 3u);
    EXPECT_FALSE(view.addColorButton().isHidden());
    ASSERT_EQ(view.fields().colors.size(), 3u) << "minus removes the newest";
    EXPECT_EQ(view.fields().colors[0], (hexColor::RGB{1, 0, 0})) << "the picked colour is kept";

    const auto logo = file("Brand Mark.png");
    rig.fileChooser->answers = {logo, std::nullopt};
    click(view.logoButton());
    EXPECT_EQ(view.logoButton().text(), "Brand Mark.png");
    EXPECT_FALSE(view.logoRemoveButton().isHidden());
    ASSERT_EQ(rig.fileChooser->questions.size(), 1u);
    EXPECT_EQ(rig.fileChooser->questions[0].prompt, "Use Logo");
    EXPECT_EQ(rig.fileChooser->questions[0].extensions, (std::vector<std::string>{"svg", "png", "jpg", "jpeg", "pdf"}));
    click(view.logoButton());
    EXPECT_EQ(view.fields().logo, logo) << "a cancelled panel keeps the logo";
    click(view.logoRemoveButton());
    EXPECT_EQ(view.logoButton().text(), "Choose\u2026");
    EXPECT_TRUE(view.logoRemoveButton().isHidden());
    EXPECT_EQ(view.fontField().placeholderText(), "e.g. Poppins");
}

TEST_F(NewVideoSheetRig, aChosenSongReplacesTheTempoUntilRemoved)
{
    NewVideoSheet& view = content();
    view.tempoStepper().step(+1);
    EXPECT_TRUE(view.tempoStepper().isVisibleTo(&view));
    EXPECT_FALSE(view.musicHint().isVisibleTo(&view));
    rig.fileChooser->answers = {file("song.m4a")};
    click(view.chooseSongButton());
    EXPECT_EQ(rig.fileChooser->questions.back().prompt, "Use Song");
    EXPECT_EQ(rig.fileChooser->questions.back().extensions, ProjectMusic::audioTypes());
    EXPECT_FALSE(view.tempoStepper().isVisibleTo(&view));
    EXPECT_EQ(view.musicName().text(), "song.m4a");
    EXPECT_TRUE(view.musicHint().isVisibleTo(&view));
    EXPECT_EQ(view.musicHint().text(), "The storyboard is planned on its beats and phrases.");
    QCoreApplication::processEvents();
    test::screenshot(view, "new-video-sheet-music");
    click(view.musicRemoveButton());
    EXPECT_TRUE(view.tempoStepper().isVisibleTo(&view));
    EXPECT_EQ(view.tempoLabel().text(), "121 BPM") << "the tempo it had";
    EXPECT_EQ(view.fields().music, std::nullopt);
}

} // namespace
} // namespace zoetra
