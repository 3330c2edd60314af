#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/views/artdirection/ArtDirectionView.hpp"

#include "app/views/concerns/ModelViews.hpp"
#include "app/views/artdirection/AddCard.hpp"
#include "app/views/artdirection/ArtDirectionBoard.hpp"
#include "app/views/artdirection/ArtDirectionHeader.hpp"
#include "app/views/artdirection/ErrorBanner.hpp"
#include "app/views/artdirection/GrowingTextField.hpp"
#include "app/views/artdirection/LogoTile.hpp"
#include "app/views/artdirection/NoInitialTextFocus.hpp"
#include "app/views/artdirection/NoteCard.hpp"
#include "app/views/artdirection/RemoveButton.hpp"
#include "app/views/artdirection/RuleCard.hpp"
#include "app/views/artdirection/StartingPoint.hpp"
#include "app/views/artdirection/SwatchCard.hpp"
#include "app/views/artdirection/TextStyleCard.hpp"
#include "app/views/artdirection/WebsiteField.hpp"
#include "app/views/artdirection/WebsiteImportCard.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/DraftField.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/kit/Sheet.hpp"
#include "kit/core/documents/StylePreset.hpp"

#include "tests/testing/Files.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// The real model over fakes with a two-scene project open (its art
/// direction file as the test writes it), and the sheet in an active window.
class ArtDirectionSheet : public ::testing::Test {
protected:
    ~ArtDirectionSheet() override
    {
        for (const auto& start : rig.agents.starts)
            for (const auto& turn : start.session->turns)
                turn->finish();
        rig.advance(0ms);
    }

    void open(bool withAgent = false)
    {
        if (withAgent) {
            rig.agents.installed = {"claude-code"};
            test::runTask(model().agentAvailability().detect());
        }
        model().open(project.root(), false);
        rig.advance(0ms);
        model().artDirectionRequests().openArtDirection();
        view = std::make_unique<ArtDirectionView>(artDirectionConcerns(model()), rig.fileChooser);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
    }

    void settle()
    {
        for (int round = 0; round < 6; ++round)
            QApplication::processEvents();
    }

    /// Types into a field as a person would: focus, then keys.
    template <class Field>
    void type(Field& field, const QString& text)
    {
        field.setFocus();
        QTest::keyClicks(&field, text);
    }

    /// Shows `widget` in the scrolling area and renders the sheet.
    QImage shot(const QString& name, QWidget* widget = nullptr)
    {
        if (widget)
            view->scrollArea().ensureWidgetVisible(widget, 0, 0);
        settle();
        return test::screenshot(*view, name);
    }

    AppModel& model() { return rig.model(); }
    ArtDirectionBoard& board() { return view->board(); }
    std::filesystem::path artFile() const { return project.root() / "art-direction.json"; }
    int artDirectionWrites() const
    {
        int writes = 0;
        for (const auto& history : rig.histories)
            for (const auto& checkpoint : history->checkpoints)
                writes += checkpoint.message.find("Edited the art direction") != std::string::npos;
        return writes;
    }

    test::ProjectFixture project;
    test::ModelRig rig;
    std::unique_ptr<ArtDirectionView> view;
};

TEST_F(ArtDirectionSheet, choosingAStyleWritesItsArtDirectionOnceAndTheBoardReplacesTheStartingPoint)
{
    open();
    ASSERT_TRUE(view->startingPoint().isVisible());
    EXPECT_TRUE(view->startingPoint().websiteSection().isVisible());
    EXPECT_FALSE(board().isVisible());
    ASSERT_EQ(view->startingPoint().styleTiles().size(), StylePreset::all().size());
    test::screenshot(*view, "art-direction-starting-point");

    const StylePreset& preset = StylePreset::all().front();
    view->startingPoint().styleTiles().front()->click();
    EXPECT_EQ(model().artDirection().current(), preset.artDirection);
    EXPECT_FALSE(view->startingPoint().isVisible());
    EXPECT_TRUE(board().isVisible());
    rig.advance(400ms);
    EXPECT_EQ(test::readFile(artFile()), preset.artDirection.encoded());

    std::filesystem::remove(artFile());
    view->startingPoint().styleTiles().front()->click();
    rig.advance(2s);
    EXPECT_FALSE(std::filesystem::exists(artFile())) << "the same style again writes nothing";
    EXPECT_EQ(artDirectionWrites(), 1);
}

TEST_F(ArtDirectionSheet, everyFieldOfTheBoardHasANameForScreenReaders)
{
    open();
    view->startingPoint().styleTiles().front()->click();
    ASSERT_TRUE(board().isVisible());
    QStringList names;
    QStringList unnamed; // by their placeholders
    for (QWidget* widget : board().findChildren<QWidget*>()) {
        QString placeholder;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            placeholder = line->placeholderText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            placeholder = plain->placeholderText();
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            placeholder = rich->placeholderText();
        else
            continue;
        if (widget->accessibleName().isEmpty())
            unnamed << placeholder;
        else if (!names.contains(widget->accessibleName()))
            names << widget->accessibleName();
    }
    EXPECT_EQ(unnamed.join(" | ").toStdString(), "") << "a field heard only by its placeholder, or by nothing";
    for (const char* name : {"Mood", "Colour name", "Hex colour", "What it's for", "Layout", "How the logo appears"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " among " << names.join(", ").toStdString();
}

TEST_F(ArtDirectionSheet, anUnreadableFileShowsTheBannerOverAnEmptyBoardAndAMoodRewritesIt)
{
    project.write("art-direction.json", "{ not json");
    open();
    ASSERT_TRUE(view->errorBanner().isVisible());
    EXPECT_EQ(view->errorBanner().message(), "The art direction file couldn't be read.");
    EXPECT_FALSE(view->errorBanner().fixButton().isEnabled()) << "no agent";
    EXPECT_FALSE(view->startingPoint().isVisible());
    ASSERT_TRUE(board().isVisible());
    EXPECT_TRUE(board().swatchCards().empty());
    EXPECT_TRUE(board().textStyleCards().empty());
    EXPECT_TRUE(board().noteCards().empty());
    EXPECT_TRUE(board().addColour().isVisible());
    EXPECT_TRUE(board().addTextStyle().isVisible());
    EXPECT_TRUE(board().addNote().isVisible());

    type(board().moodField(), "Calm");
    EXPECT_FALSE(view->errorBanner().isVisible());
    rig.advance(400ms);
    ArtDirection moodOnly;
    moodOnly.mood = "Calm";
    EXPECT_EQ(test::readFile(artFile()), moodOnly.encoded());
}

TEST_F(ArtDirectionSheet, aRuleIsStoredOnEveryKeystrokeAndWrittenOnceAfterThePause)
{
    open();
    model().artDirection().update([](ArtDirection&) {});
    rig.advance(2s);
    const int before = artDirectionWrites();
    GrowingTextField& layout = board().ruleCard(0).field();
    layout.setFocus();
    for (const QString& expected : {QStringLiteral("G"), QStringLiteral("Gr"), QStringLiteral("Gri")}) {
        QTest::keyClick(&layout, expected.back().toLatin1());
        EXPECT_EQ(model().artDirection().current()->layout, expected.toStdString());
        rig.advance(100ms);
    }
    EXPECT_EQ(test::readFile(artFile()).find("Gri"), std::string::npos) << "nothing written mid-run";
    rig.advance(2s);
    EXPECT_NE(test::readFile(artFile()).find(R"("layout": "Gri")"), std::string::npos) << test::readFile(artFile());
    EXPECT_EQ(artDirectionWrites(), before + 1);
}

TEST_F(ArtDirectionSheet, theAddTilesAndRemoveButtonsEditTheLists)
{
    open();
    board().addColour().click();
    board().addTextStyle().click();
    board().addNote().click();
    board().addNote().click();
    const ArtDirection& art = *model().artDirection().current();
    EXPECT_EQ(art.palette, (std::vector<ArtDirection::Swatch>{{"New colour", "#C7FF3D", ""}}));
    EXPECT_EQ(art.typography, (std::vector<ArtDirection::TextStyle>{{"Body", "SF Pro Text", 400, "", "", ""}}));
    EXPECT_EQ(art.notes.size(), 2u);
    ASSERT_EQ(board().noteCards().size(), 2u);
    ASSERT_EQ(board().swatchCards().size(), 1u);
    ASSERT_EQ(board().textStyleCards().size(), 1u);

    type(board().noteCards()[1]->titleField(), "Second");
    board().noteCards()[0]->removeButton().click();
    settle();
    EXPECT_EQ(model().artDirection().current()->notes, (std::vector<ArtDirection::Note>{{"Second", ""}}));
    ASSERT_EQ(board().noteCards().size(), 1u);
    EXPECT_EQ(board().noteCards()[0]->titleField().text(), "Second");
}

TEST_F(ArtDirectionSheet, askTheAgentToFixItRunsTheRepairTurnAndKeepsTheSheetOpen)
{
    project.write("art-direction.json", "[1, 2]");
    open(true);
    QSignalSpy dismissed(view.get(), &ArtDirectionView::dismissRequested);
    ASSERT_TRUE(view->errorBanner().fixButton().isEnabled());
    view->errorBanner().fixButton().click();
    rig.advance(0ms);
    ASSERT_TRUE(test::waitUntil([this] { return !rig.agents.sentTexts().empty(); }));
    EXPECT_EQ(rig.agents.sentTexts().back(),
              "art-direction.json can't be read by the app. Rewrite it in the documented format, keeping everything it "
              "says.");
    EXPECT_EQ(rig.agents.starts.back().scopeKey, SessionScope::project().key());
    EXPECT_EQ(dismissed.count(), 0);
}

TEST_F(ArtDirectionSheet, updateScenesToMatchShowsAfterAnEditAndAsksTheAgentThenCloses)
{
    open(true);
    EXPECT_FALSE(view->header().updateButton().isVisible());
    type(board().moodField(), "Bold");
    ASSERT_TRUE(view->header().updateButton().isVisible());
    EXPECT_TRUE(view->header().updateButton().isEnabled());
    EXPECT_LT(view->header().updateButton().presence(), 1) << "it grows and fades in on the header's spring";
    EXPECT_TRUE(test::waitUntil([this] { return view->header().updateButton().presence() == 1; }));
    QSignalSpy dismissed(view.get(), &ArtDirectionView::dismissRequested);
    view->header().updateButton().click();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(model().artDirection().edited());
    rig.advance(400ms);
    ASSERT_TRUE(test::waitUntil([this] { return !rig.agents.sentTexts().empty(); }));
    EXPECT_EQ(rig.agents.sentTexts().back(), std::string(ArtDirectionRequests::restylingMessage));
}

TEST_F(ArtDirectionSheet, updateScenesToMatchIsDisabledWithoutAnAgentAndDoneClosesOnEscape)
{
    open();
    type(board().moodField(), "Bold");
    EXPECT_TRUE(view->header().updateButton().isVisible());
    EXPECT_FALSE(view->header().updateButton().isEnabled());
    QSignalSpy dismissed(view.get(), &ArtDirectionView::dismissRequested);
    QTest::keyClick(&board().moodField(), Qt::Key_Escape);
    // A button's shortcut shows the press before it clicks.
    EXPECT_TRUE(test::waitUntil([&] { return dismissed.count() == 1; }));
}

TEST_F(ArtDirectionSheet, opensWithNoTextFieldFocusedEvenWhenItsWindowFirstBecomesActive)
{
    project.write("art-direction.json", R"({"mood":"Calm"})");
    model().open(project.root(), false);
    rig.advance(0ms);
    view = std::make_unique<ArtDirectionView>(artDirectionConcerns(model()), rig.fileChooser);
    view->show();
    // A field focused before the window is first active loses it then.
    board().moodField().setFocus();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    settle();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_FALSE(focused && NoInitialTextFocus::isTextField(focused)) << focused->metaObject()->className();

    // Later the user's own focus stays.
    board().moodField().setFocus();
    settle();
    EXPECT_TRUE(board().moodField().hasFocus());
}

// In its sheet the view lies in a dialog, which presses its default button on a
// Return that a field passes on.
TEST_F(ArtDirectionSheet, returnInASingleLineFieldCommitsThatFieldAndPressesNoButton)
{
    project.write("art-direction.json", R"({"palette": [{"name": "Snow", "hex": "#FFFFFF", "usage": ""}],
        "typography": [{"role": "Body", "font": "Georgia", "weight": 400, "size": "16px", "tracking": "0", "notes": ""}],
        "notes": [{"title": "Voice", "body": "Warm"}]})");
    model().open(project.root(), false);
    rig.advance(0ms);
    QWidget window;
    window.resize(1200, 900);
    Sheet sheet(&window);
    ArtDirectionView* content = nullptr;
    sheet.setContentFactory(
        [&] { return content = new ArtDirectionView(artDirectionConcerns(model()), rig.fileChooser); });
    bool showing = false;
    sheet.bind([&] { return showing; }, [&](bool on) { showing = on; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    showing = true;
    sheet.follow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    settle();
    ASSERT_NE(content, nullptr);
    ArtDirectionBoard& shown = content->board();
    ASSERT_EQ(shown.swatchCards().size(), 1u);
    ASSERT_EQ(shown.textStyleCards().size(), 1u);
    ASSERT_EQ(shown.noteCards().size(), 1u);

    struct Case {
        const char* name;
        std::function<QLineEdit&()> field;
        bool replacing; ///< types over the field's text rather than after it
        QString typed;
        std::function<std::string(const ArtDirection&)> stored;
        std::string expected;
    };
    const Case cases[] = {
        {"swatch name", [&]() -> QLineEdit& { return shown.swatchCards().front()->nameField(); }, false, "2",
         [](const ArtDirection& art) { return art.palette.front().name; }, "Snow2"},
        {"swatch hex, committed by Return", [&]() -> QLineEdit& { return shown.swatchCards().front()->hexField(); },
         true, "c7ff3d", [](const ArtDirection& art) { return art.palette.front().hex; }, "#C7FF3D"},
        {"text style role", [&]() -> QLineEdit& { return shown.textStyleCards().front()->roleField(); }, false, " copy",
         [](const ArtDirection& art) { return art.typography.front().role; }, "Body copy"},
        {"text style size", [&]() -> QLineEdit& { return shown.textStyleCards().front()->sizeField(); }, false, "!",
         [](const ArtDirection& art) { return art.typography.front().size; }, "16px!"},
        {"note title", [&]() -> QLineEdit& { return shown.noteCards().front()->titleField(); }, false, "s",
         [](const ArtDirection& art) { return art.notes.front().title; }, "Voices"},
    };
    for (const Case& c : cases) {
        QLineEdit& field = c.field();
        field.setFocus();
        if (c.replacing)
            field.selectAll();
        else
            field.end(false);
        QTest::keyClicks(&field, c.typed);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(&field, key);
        settle();
        EXPECT_EQ(c.stored(*model().artDirection().current()), c.expected) << c.name;
        EXPECT_EQ(content->header().websitePopover(), nullptr) << c.name << ": \"From Website…\" was pressed";
        EXPECT_TRUE(sheet.isVisible()) << c.name << ": the sheet closed";
        EXPECT_TRUE(showing) << c.name;
    }

    // Return in the website field starts the import and closes its popover;
    // it reaches no button of the sheet, not even "From Website…", which the
    // click that opened the popover made the sheet's default.
    QPushButton* fromWebsite = nullptr;
    for (QPushButton* button : content->header().findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("From Website\u2026"))
            fromWebsite = button;
    ASSERT_NE(fromWebsite, nullptr);
    fromWebsite->setFocus();
    QTest::mouseClick(fromWebsite, Qt::LeftButton);
    ASSERT_NE(content->header().websitePopover(), nullptr);
    auto* website = content->header().websitePopover()->findChild<WebsiteField*>();
    ASSERT_NE(website, nullptr);
    EXPECT_EQ(website->addressField().accessibleName(), "Website address") << "its label, not its example";
    QTest::keyClicks(&website->addressField(), "not an address");
    QTest::keyClick(&website->addressField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(content->header().websitePopover(), nullptr) << "closed at once, and not opened again";
    EXPECT_TRUE(model().artDirection().websiteImport().has_value()) << "the import started";
    EXPECT_TRUE(sheet.isVisible());
    showing = false;
    sheet.follow();
}

/// Logo cases on a project whose art direction has a logo with notes.
class LogoChoice : public ArtDirectionSheet {
protected:
    void SetUp() override
    {
        project.write("assets/logo.png", "old logo");
        project.write("art-direction.json", R"({"logo":{"file":"assets/logo.png","notes":"Drops in"}})");
        open();
    }
    test::TemporaryFolder outside;
};

TEST_F(LogoChoice, aFailedCopyKeepsTheOldLogoAndReportsTheError)
{
    rig.fileChooser->answers.push_back(outside.path() / "logo.png"); // gone before the copy
    const ArtDirection before = *model().artDirection().current();
    board().chooseLogoButton().click();
    ASSERT_TRUE(test::waitUntil([this] { return model().editHistory().error().has_value(); }));
    EXPECT_EQ(test::readFile(project.root() / "assets/logo.png"), "old logo");
    EXPECT_EQ(*model().artDirection().current(), before);
    ASSERT_EQ(rig.fileChooser->questions.size(), 1u);
    EXPECT_EQ(rig.fileChooser->questions[0].prompt, "Use Logo");
    EXPECT_EQ(rig.fileChooser->questions[0].extensions,
              (std::vector<std::string>{"svg", "png", "jpg", "jpeg", "pdf", "heic"}));
}

TEST_F(LogoChoice, aChosenPictureIsCopiedDrawnAndRemovedKeepingTheNotes)
{
    EXPECT_EQ(board().logoName().text(), "logo.png");
    EXPECT_EQ(board().chooseLogoButton().text(), "Replace\u2026");
    EXPECT_FALSE(board().logoTile().showsImage()) << "not a picture: the seal";

    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString((outside.path() / "mark.png").string())));
    rig.fileChooser->answers.push_back(outside.path() / "mark.png");
    board().chooseLogoButton().click();
    ASSERT_TRUE(test::waitUntil([this] { return model().artDirection().current()->logo->file == "assets/mark.png"; }));
    EXPECT_EQ(model().artDirection().current()->logo->notes, "Drops in");
    EXPECT_TRUE(std::filesystem::exists(project.root() / "assets/mark.png"));
    EXPECT_TRUE(board().logoTile().showsImage());
    const QImage tile = test::screenshot(board().logoTile(), "art-direction-logo-tile");
    EXPECT_TRUE(test::near(tile.pixelColor(tile.width() / 2, tile.height() / 2), QColor(Qt::red), 8));

    ASSERT_TRUE(board().removeLogoButton().isVisible());
    board().removeLogoButton().click();
    EXPECT_EQ(*model().artDirection().current()->logo, (ArtDirection::Logo{std::nullopt, "Drops in"}));
    EXPECT_EQ(board().logoName().text(), "No logo yet");
    EXPECT_EQ(board().chooseLogoButton().text(), "Choose Logo\u2026");
    EXPECT_FALSE(board().removeLogoButton().isVisible());
    EXPECT_FALSE(board().logoTile().showsImage());
}

TEST_F(ArtDirectionSheet, theFullBoardOfAStyleDrawsItsSwatchesAndTextStyles)
{
    open();
    view->startingPoint().styleTiles().front()->click();
    settle();
    const ArtDirection& art = *model().artDirection().current();
    ASSERT_FALSE(art.palette.empty());
    ASSERT_FALSE(art.typography.empty());
    ASSERT_EQ(board().swatchCards().size(), art.palette.size());
    ASSERT_EQ(board().textStyleCards().size(), art.typography.size());
    shot("art-direction-board");

    SwatchCard& swatch = *board().swatchCards().front();
    const QImage swatchShot = test::screenshot(swatch, "art-direction-swatch");
    const QPointF chipCentre = swatch.chipBox().center();
    EXPECT_TRUE(test::near(swatchShot.pixelColor(chipCentre.toPoint()),
                           QColor(QString::fromStdString(art.palette.front().hex)), 3))
        << art.palette.front().hex;

    TextStyleCard& style = *board().textStyleCards().front();
    const QImage styleShot = test::screenshot(style, "art-direction-text-style");
    // Somewhere on the sample's "Aa" the ink is drawn.
    const QRect sample = style.sampleBox();
    int inked = 0;
    for (int y = sample.top(); y < sample.center().y(); ++y)
        for (int x = sample.left() + 16; x < sample.left() + 90; ++x)
            inked += test::near(styleShot.pixelColor(x, y), brand::ink(), 40);
    EXPECT_GT(inked, 20);
    shot("art-direction-board-logo", &board().logoTile());
}

TEST_F(ArtDirectionSheet, theImportCardFollowsTheModelAndHidesTheWebsiteSection)
{
    open();
    model().artDirection().showImport(WebsiteImport{"acme.com", WebsiteImport::Reading{}, {}});
    settle();
    ASSERT_TRUE(view->importCard().isVisible());
    EXPECT_EQ(view->importCard().title(), "Importing acme.com");
    EXPECT_FALSE(view->importCard().closeButton().isVisible());
    EXPECT_FALSE(view->startingPoint().websiteSection().isVisible());

    const std::string leftOut = "The logo drawn in the page was left out: its SVG copies a shape into itself.";
    model().artDirection().showImport(WebsiteImport{"acme.com", WebsiteImport::Done{}, "3 colours", leftOut});
    settle();
    const QList<QLabel*> labels = view->importCard().findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&leftOut](const QLabel* label) {
        return label->isVisible() && label->text().toStdString() == leftOut;
    })) << "the card says why the logo is missing";

    model().artDirection().showImport(
        WebsiteImport{"acme", WebsiteImport::Failed{"That doesn't look like a web address."}, {}});
    settle();
    EXPECT_EQ(view->importCard().title(), "Couldn't import acme");
    test::screenshot(view->importCard(), "art-direction-import-failed");
    ASSERT_TRUE(view->importCard().closeButton().isVisible());
    view->importCard().closeButton().click();
    EXPECT_FALSE(model().artDirection().websiteImport().has_value());
    EXPECT_FALSE(view->importCard().isVisible());
    EXPECT_TRUE(view->startingPoint().websiteSection().isVisible());
}

TEST_F(ArtDirectionSheet, theWebsiteFieldPassesTheAddressAsTypedAndClosesItsPopoverAtOnce)
{
    open();
    view->header().openWebsitePopover();
    ASSERT_NE(view->header().websitePopover(), nullptr);
    auto* field = view->header().websitePopover()->findChild<WebsiteField*>();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->importButton().isEnabled());
    type(field->addressField(), "  not an address ");
    ASSERT_TRUE(field->importButton().isEnabled());
    QTest::keyClick(&field->addressField(), Qt::Key_Return);
    EXPECT_EQ(view->header().websitePopover(), nullptr) << "done runs as soon as it starts";
    ASSERT_TRUE(model().artDirection().websiteImport().has_value());
    EXPECT_EQ(model().artDirection().websiteImport()->host, "  not an address ") << "the text as typed";
}

TEST_F(ArtDirectionSheet, theBoardShimmersTheSectionsAnImportFills)
{
    using artDirectionPlan::Section;
    project.write("art-direction.json", R"({"mood":"Calm"})");
    open();
    model().artDirectionRequests().importArtDirection("https://acme.example/");
    ASSERT_TRUE(std::holds_alternative<WebsiteImport::Reading>(model().artDirection().websiteImport()->phase));
    for (Section section : artDirectionPlan::sections)
        EXPECT_EQ(board().shimmer(section).isActive(),
                  section == Section::palette || section == Section::typography || section == Section::logo)
            << artDirectionPlan::title(section);
    rig.websiteRead.fail(std::make_exception_ptr(Error("The site couldn't be reached.")));
    ASSERT_TRUE(test::waitUntil(
        [this] { return std::holds_alternative<WebsiteImport::Failed>(model().artDirection().websiteImport()->phase); }));
    for (Section section : artDirectionPlan::sections)
        EXPECT_FALSE(board().shimmer(section).isActive()) << artDirectionPlan::title(section);
}

} // namespace
} // namespace zoetra
