// Text that comes from a project, an agent or the file system shows as
// written wherever the views put it: a label or tooltip never reads it as
// markup, a menu item or button never turns its "&" into a shortcut letter,
// and a window title never drops its "[*]".
#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/views/agentsetup/ModelPicker.hpp"
#include "app/views/onboarding/PermissionRow.hpp"
#include "app/views/window/MainWindow.hpp"
#include "app/views/agents/ModelMenu.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "app/views/artdirection/ArtDirectionView.hpp"
#include "app/views/chat/ApprovalCard.hpp"
#include "app/views/chat/ApprovalSummary.hpp"
#include "app/views/history/VersionListModel.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/MotionLayerRow.hpp"
#include "app/views/inspector/OptionPicker.hpp"
#include "app/views/inspector/SwitchToggle.hpp"
#include "app/views/kit/StepBadge.hpp"
#include "app/views/kit/WorkingStatus.hpp"
#include "app/views/newvideo/NewVideoSheet.hpp"
#include "app/views/timeline/AddLayerMenu.hpp"
#include "app/views/timeline/TimelinePanel.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/json/JSONValue.hpp"

#include "testing/FakeAgentPrograms.hpp"
#include "testing/FakeSoftwareUpdates.hpp"
#include "testing/FakeWebPage.hpp"
#include "testing/ModelRig.hpp"
#include "testing/ProjectFixture.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "app/session/AppModel.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <set>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A table far larger than any view has room for.
QString hugeTable()
{
    QString table = QStringLiteral("<table border=\"9\">");
    while (table.size() < 2000)
        table += QStringLiteral("<tr><td width=\"900\">cell</td></tr>");
    return table + QStringLiteral("</table>");
}

/// Names a project or an agent may well give: markup, a link to a local file,
/// a shortcut marker, Qt's unsaved-changes placeholder, and a huge table.
QStringList hostileTexts()
{
    return {QStringLiteral("<b>bold</b>"), QStringLiteral("<img src=\"file:///etc/passwd\">"), QStringLiteral("&File"),
            QStringLiteral("Cut [*] & <i>x</i>"), hugeTable()};
}

/// What a rich text shows: its markup rendered, as plain text.
QString rendered(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

bool readsAsMarkup(Qt::TextFormat format, const QString& text)
{
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
}

/// What a label shows.
QString shownText(const QLabel& label)
{
    return readsAsMarkup(label.textFormat(), label.text()) ? rendered(label.text()) : label.text();
}

/// What a tooltip shows: Qt reads any tooltip that looks like markup as rich text.
QString shownToolTip(const QString& tip)
{
    return readsAsMarkup(Qt::AutoText, tip) ? rendered(tip) : tip;
}

/// What a menu item or one of Qt's own buttons shows: "&&" is one "&", a lone
/// "&" marks the next letter as the shortcut and is not shown.
QString shownTitle(const QString& title)
{
    QString shown;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && ++i == title.size())
            break;
        shown += title[i];
    }
    return shown;
}

/// What a button shows: Qt's own buttons draw the shortcut marker, ours draw
/// their text as written; a shortcut taken from an "&" of the text garbles
/// it either way (a key that presses the button by chance).
QString shownByButton(const QAbstractButton& button)
{
    const QKeySequence marked = QKeySequence::mnemonic(button.text());
    if (!marked.isEmpty() && button.shortcut() == marked)
        return {};
    const bool qtDrawn = qobject_cast<const QPushButton*>(&button) || qobject_cast<const QToolButton*>(&button) ||
                         qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button);
    return qtDrawn ? shownTitle(button.text()) : button.text();
}

/// The first view class of ours that `widget` lies in: where a text shows.
std::string placeOf(const QWidget& widget)
{
    for (const QWidget* at = &widget; at; at = at->parentWidget())
        if (QString::fromLatin1(at->metaObject()->className()).startsWith(QStringLiteral("zoetra::")))
            return at->metaObject()->className();
    return widget.metaObject()->className();
}

/// Where `root` shows `text`, and where it gets it wrong. A label, tooltip,
/// menu item or button whose own text holds the start of `text` must show
/// that start too; one that does not has read it as markup or a shortcut.
struct Sightings {
    std::set<std::string> shown;
    std::vector<std::string> garbled;

    std::string listed() const
    {
        std::string all;
        for (const std::string& where : shown)
            all += where + "; ";
        return all;
    }

    Sightings(const QWidget& root, const QString& text)
    {
        const QString start = text.left(12);
        const auto look = [&](const QWidget& widget, const QString& own, const QString& shownText,
                              const char* what) {
            if (!own.contains(start) && !shownText.contains(start))
                return;
            const std::string where = placeOf(widget) + " " + what;
            if (shownText.contains(start))
                shown.insert(where);
            else
                garbled.push_back(where + ": " + own.left(60).toStdString());
        };
        for (const QWidget* widget : root.findChildren<QWidget*>()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                look(*label, label->text(), shownText(*label), "label");
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                look(*button, button->text(), shownByButton(*button), "button");
            look(*widget, widget->toolTip(), shownToolTip(widget->toolTip()), "tooltip");
            for (const QAction* action : widget->actions())
                look(*widget, action->text(), shownTitle(action->text()), "menu item");
        }
    }
};

/// `text` as a JSON string.
std::string json(const QString& text) { return JSONValue(text.toStdString()).encoded(); }

/// A project whose name, scenes, layers, storyboard and art direction all
/// carry `text`, open in the main window over the real model.
class HostileProject {
public:
    explicit HostileProject(const QString& text)
    {
        rig.toolHost->startGate = Completion<Done>(); // the sample stays closed
        const std::string name = json(text);
        project.write("timeline.json", R"({"version":1,"name":)" + name +
                                           R"(,"fps":30,"width":1280,"height":720,"scenes":["a","b"],"audio":[]})");
        const std::string layers = R"([{"id":"t","type":"Text","name":)" + name + R"(,"props":{"text":"Hi"}}])";
        project.write("scenes/a/scene.json",
                      R"({"id":"a","name":)" + name + R"(,"duration":{"ms":2000},"layers":)" + layers + "}");
        project.write("scenes/b/scene.json", R"({"id":"b","name":)" + name + R"(,"duration":{"ms":1500},"layers":[]})");
        project.write("storyboard.json", R"({"status":"generated","targetSeconds":12,"cards":[{"id":"a","title":)" +
                                             name + R"(,"purpose":)" + name + R"(,"visual":)" + name + R"(}]})");
        Brief brief{text.toStdString(), text.toStdString(), 12, 1280, 720, 30, "minimal", text.toStdString(), 120, {}};
        project.write(std::string(Brief::fileName), brief.encoded());
        project.write("art-direction.json", R"({"mood":)" + name + R"(,"palette":[{"name":)" + name +
                                                R"(,"hex":"#FFFFFF","usage":)" + name + R"(}],)" +
                                                R"("typography":[{"role":)" + name + R"(,"font":)" + name +
                                                R"(,"weight":400,"size":"16px","tracking":"0","notes":)" + name +
                                                R"(}],"notes":[{"title":)" + name + R"(,"body":)" + name + "}]}");
        window.resize(1400, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        rig.model().open(project.root(), false);
        rig.advance(1s);
        rig.model().setSelectedSceneID("a");
        rig.model().selection().selectLayer(LayerRef("t"));
        settle();
    }

    void settle()
    {
        rig.advance(0ms);
        for (int round = 0; round < 6; ++round)
            QApplication::processEvents();
    }

    test::ProjectFixture project{{}};
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    MainWindow window{rig.model(), services()};

private:
    ContentServices services()
    {
        ContentServices services{rig.settings(), rig.fileChooser, rig.desktop};
        services.previewPage = [] {
            return std::pair<std::unique_ptr<WebPage>, QWidget*>(std::make_unique<test::FakeWebPage>(), new QWidget);
        };
        return services;
    }
};

TEST(OutsideText, theMainWindowShowsAHostileProjectsNamesAsWritten)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(40).toStdString());
        HostileProject open(text);
        AppModel& model = open.rig.model();
        ASSERT_TRUE(model.openProject().project().has_value());
        ASSERT_NE(open.window.windowHandle(), nullptr);
        EXPECT_EQ(open.window.windowHandle()->title().toStdString(), text.toStdString()) << "the title bar shows the project's name";

        model.windowState().showWorkspace(WorkspaceTab::storyboard);
        open.settle();
        const Sightings board(*open.window.content(), text);
        EXPECT_EQ(board.garbled, std::vector<std::string>{});
        for (const char* place : {"zoetra::StoryboardHeader label", "zoetra::StoryboardCard label"})
            EXPECT_TRUE(board.shown.contains(place)) << place << " not among " << board.listed();

        model.windowState().showWorkspace(WorkspaceTab::edit);
        open.settle();
        const Sightings edit(*open.window.content(), text);
        EXPECT_EQ(edit.garbled, std::vector<std::string>{});
        EXPECT_TRUE(edit.shown.contains("zoetra::PreviewStage label")) << edit.listed();

        for (const SidebarTab tab : {SidebarTab::design, SidebarTab::animation}) {
            model.windowState().showSidebarTab(tab);
            open.settle();
            EXPECT_EQ(Sightings(*open.window.content(), text).garbled, std::vector<std::string>{});
        }

        model.artDirectionRequests().openArtDirection();
        ArtDirectionView art(artDirectionConcerns(model), open.rig.fileChooser);
        art.resize(1200, 900);
        art.show();
        open.settle();
        EXPECT_EQ(Sightings(art, text).garbled, std::vector<std::string>{});
    }
}

TEST(OutsideText, menuItemsAndButtonsKeepEveryAmpersand)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(40).toStdString());
        test::ModelRig rig;
        test::ProjectFixture project{{{"a"}}};
        rig.model().open(project.root(), false);
        rig.advance(1s);
        rig.model().setSelectedSceneID("a");

        AddLayerMenu add(rig.model().openProject(), rig.model().selection(), rig.model().layerEdits());
        rig.model().openProject().noteLayerTypes({{"Text", {}}, {text.toStdString(), {}}});
        EXPECT_EQ(shownTitle(add.entries().actions().back()->text()).toStdString(),
                  ParamSpec::humanize(text.toStdString()))
            << "a layer type of the project";

        OptionPicker picker(text, {text, QStringLiteral("other"), QStringLiteral("third"), QStringLiteral("fourth")},
                            [](const QString&) {});
        picker.show();
        ASSERT_FALSE(picker.showsRow());
        QWidget* menuButton = picker.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front();
        QTest::mouseClick(menuButton, Qt::LeftButton, {}, menuButton->rect().center());
        ASSERT_NE(picker.menu(), nullptr);
        EXPECT_EQ(shownTitle(picker.menu()->actions().front()->text()).toStdString(),
                  ParamSpec::humanize(text.toStdString()))
            << "an option of a scene's parameter";
        picker.menu()->close();

        PendingApproval approval{"ID", text.toStdString(), "ls", std::nullopt, "key", {}};
        ApprovalCard card(approval, text.toStdString(), [] {}, [](bool, bool) {});
        const QString shownName = approvalSummary::shownName(text);
        EXPECT_EQ(shownTitle(card.alwaysAllowButton()->menu()->actions().front()->text()).toStdString(),
                  "Always allow " + shownName.toStdString())
            << "the tool an agent names";
        EXPECT_EQ(card.header().toStdString(),
                  (QStringLiteral("The agent wants to use ") + shownName + QStringLiteral(" \u00B7 ") + shownName)
                      .toStdString())
            << "rich on purpose, the names escaped";

        test::TemporaryFolder folder;
        const std::filesystem::path logo = folder.path() / (text.left(200).toStdString() + ".png");
        rig.fileChooser->answers = {logo};
        NewVideoSheet sheet(rig.model().agentAvailability(), std::bind_front(&AppModel::createVideo, &rig.model()),
                            rig.fileChooser);
        QTest::mouseClick(&sheet.logoButton(), Qt::LeftButton);
        EXPECT_EQ(shownTitle(sheet.logoButton().text()).toStdString(), logo.filename().string())
            << "a chosen file's name";
    }
}

TEST(OutsideText, buttonsThatDrawTheirOwnTitleTakeNoShortcutFromIt)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(40).toStdString());
        ResolvedScene::Layer layer;
        layer.name = text.toStdString();
        auto motionRow = std::make_unique<MotionLayerRow>();
        motionRow->show(layer, 2);
        const std::unique_ptr<QAbstractButton> buttons[] = {
            std::move(motionRow),                                      // a layer's name
            std::make_unique<SectionToggle>(text),                     // a parameter group of the project
            std::make_unique<SwitchToggle>(text),                      // a parameter of the project
        };
        for (const auto& button : buttons) {
            EXPECT_EQ(button->text().toStdString(), text.toStdString()) << button->metaObject()->className();
            EXPECT_TRUE(button->shortcut().isEmpty()) << button->metaObject()->className();
        }
        historyControlsPlan::Entry version;
        version.checkpoint.message = text.toStdString();
        VersionListModel versions;
        versions.setEntries({version});
        EXPECT_EQ(versions.index(0).data(Qt::AccessibleTextRole).toString(), text) << "a commit message";
    }
}

TEST(OutsideText, theModelMenuShowsAnAgentsNamesAsWritten)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(40).toStdString());
        test::FakeAgentPrograms programs;
        programs.install("codex");
        programs.writeCodexModels(R"({"models":[{"slug":"m","display_name":)" + json(text) + "}]}");
        InMemorySettingsStore settings;
        AgentChoice choice(settings, programs.shell());
        QWidget composer;
        auto* menu = new ModelMenu(choice);
        new QHBoxLayout(&composer);
        composer.layout()->addWidget(menu);
        composer.show();
        test::runTask(choice.detect());
        ASSERT_TRUE(test::waitUntil([&] { return choice.models().contains("codex"); }));
        QStringList titles;
        for (const QAction* action : menu->menu()->actions())
            titles << shownTitle(action->text());
        EXPECT_TRUE(titles.contains(text)) << titles.join(u'|').left(200).toStdString();
        EXPECT_EQ(shownToolTip(menu->toolTip()).toStdString(), menu->plan().help)
            << "its help, which names the agent";
        ModelPicker picker(choice, "codex", 200);
        EXPECT_TRUE(picker.rowTitles().contains(text)) << "the model picker's list";
    }
}

TEST(OutsideText, tooltipsOfTheWorkingBadgeAndAPermissionRowShowTheirTextAsWritten)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(40).toStdString());
        WorkingStatus status;
        status.present({"Working", "Thinking\u2026", "3", text.toStdString()});
        EXPECT_EQ(shownToolTip(status.findChild<StepBadge*>()->toolTip()).toStdString(), text.toStdString());

        PermissionRow row(QStringLiteral("folder"), QStringLiteral("Projects folder"));
        row.resize(400, 60);
        row.setDetail(text);
        row.show();
        QString shown;
        for (const QLabel* label : row.findChildren<QLabel*>())
            if (!label->toolTip().isEmpty())
                shown = shownToolTip(label->toolTip());
        EXPECT_EQ(shown.toStdString(), text.toStdString()) << "the whole detail, however it is shortened";
    }
}

TEST(OutsideText, theUpdateNoteShowsThePackageServicesWordsAsWritten)
{
    test::ModelRig rig;
    rig.toolHost->startGate = Completion<Done>();
    auto updates = std::make_shared<test::FakeSoftwareUpdates>();
    updates->answer = {.outcome = UpdateCheck::Outcome::failed, .details = "<b>PackageKit</b> & <i>friends</i>"};
    ContentServices services{rig.settings(), rig.fileChooser, rig.desktop};
    services.updates = updates;
    MainWindow window(rig.model(), services);
    window.commands().checkForUpdates->trigger();
    QMessageBox* note = window.updatesNote();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return note->text() != "Checking for updates\u2026"; }));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->text().endsWith(QStringLiteral("<b>PackageKit</b> & <i>friends</i>")));
    note->close();
}

} // namespace
} // namespace zoetra
