/*
 * Drives a PreviewStage widget over the app's model and checks both what it shows and what it
 * writes back. Each test starts from a freshly written project, pushes state in through the model
 * or through synthetic mouse and key events, then reads widget visibility, screenshot pixels,
 * layer values, the scene file or the recorded checkpoints. Layer bounds come in as preview
 * events, because the scripted page measures no layers. Checkpoints are counted after the rig's
 * clock has been moved on, while focus, page calls and animations are awaited with waitUntil.
 */
#include "app/conversation/AgentTurns.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/views/stage/PreviewStage.hpp"

#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/ModelWorkingStatus.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/stage/ErrorCard.hpp"
#include "app/views/stage/InlineTextEditor.hpp"
#include "app/views/stage/PreviewArea.hpp"
#include "app/views/stage/PreviewFrame.hpp"
#include "app/views/stage/SelectionOverlay.hpp"
#include "app/views/stage/StatusCapsule.hpp"

#include "tests/testing/FakeWebPage.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A stand-in for the page's view: a dark picture.
QWidget* darkPage()
{
    auto* view = new QWidget;
    // A plain child widget does not paint its palette's window colour by itself. Without this the
    // stage background would show through, and the pixel checks could not tell the page from the
    // stage.
    view->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(20, 22, 40));
    view->setPalette(palette);
    return view;
}

/// Whether the line through `at` or one of the two pixels below it has the
/// selection colour (a 1.5-point line covers one pixel row fully).
bool showsSelectionColour(const QImage& shot, QPoint at)
{
    // Callers pass the aligned top of a box whose real edge may lie between pixel rows, so the
    // search goes downwards: for y = 10 it tries rows 10, 11 and 12.
    for (int down = 0; down <= 2; ++down)
        if (test::near(shot.pixelColor(at + QPoint(0, down)), brand::selection(), 12))
            return true;
    return false;
}

/// The stage over the real model and a scripted page, on a 1280 × 720
/// project of three scenes; "intro" (named Hello) holds a text layer "title"
/// at (300, 200) and a shape at (900, 500), and is selected.
struct Stage : ::testing::Test {
    Stage()
    {
        // The scenes must be on disk before the project is opened from its root.
        project.writeScenes({{"intro", 2000, layers, "Hello"}, {"middle"}, {"outro"}});
        model().open(project.root(), false);
        model().setSelectedSceneID("intro");
        rig.advance(1s);
        auto page = std::make_unique<test::FakeWebPage>();
        // The raw pointer has to be taken before the move below empties the unique_ptr. The stage
        // takes ownership of the page, so fakePage must not be used once the stage is gone.
        fakePage = page.get();
        stage = std::make_unique<PreviewStage>(previewStageConcerns(model()), model().session().preview(),
                                               std::move(page), pageView);
        stage->resize(900, 640);
        // isVisible() is true only when the ancestors are shown too, so every visibility check in
        // the tests depends on the stage being shown here.
        stage->show();
        // A field gets keyboard focus only in the active window, and the text editor test waits
        // for that focus.
        QApplication::setActiveWindow(stage.get());
        // Drops whatever setup recorded, so a later count of 1 speaks for the test's own edits
        // alone.
        history().checkpoints.clear();
    }
    // Only the title has a text prop. The double-click tests rely on that difference between the
    // two layers.
    static constexpr const char* layers =
        R"([{"id":"title","type":"Text","x":300,"y":200,"props":{"text":"Hi"}},)"
        R"({"id":"shape","type":"Shape","x":900,"y":500}])";

    AppModel& model() { return rig.model(); }
    // Takes the most recent history of the rig, so it may be called only once at least one exists.
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    // Reads the file anew on each call, so a check sees what was really saved and not just the
    // model's state.
    std::string sceneFile() const { return test::readFile(project.root() / "scenes/intro/scene.json"); }
    SelectionOverlay& overlay() { return *stage->selectionOverlay(); }
    /// Selects a layer and reports its bounds as the page would (fractions of the stage).
    void selectWithBounds(const std::string& layer, QRectF bounds)
    {
        // The bounds need not be centred on the layer's own position: {0.2, 0.25, 0.1, 0.05} spans
        // x 256 to 384 and y 180 to 216 on the 1280 × 720 stage, with its centre at (320, 198),
        // while the title sits at (300, 200).
        model().select(layer);
        model().navigation().handlePreview({PreviewEvent::SelectionBounds{layer, bounds}});
    }
    /// One mouse event on the overlay, with the buttons held and the modifiers given.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
    {
        // Qt reports no causing button for a move; the buttons held go in separately. For a press
        // they include the left button, for a release they no longer do.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, overlay().mapToGlobal(at), button, held, modifiers);
        // Sending straight to the overlay skips hit testing, so the event arrives even at points
        // where a real click would go to the page. Delivery is synchronous, so results can be read
        // right after.
        QApplication::sendEvent(&overlay(), &event);
    }
    /// Drags from `from` by `by` points in `steps` moves.
    void drag(QPointF from, QPointF by, Qt::KeyboardModifiers modifiers = {}, int steps = 4)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // Every position is worked out from the start, not from the previous move, so nothing adds
        // up: by (100, 0) in 4 steps visits 25, 50, 75 and exactly 100.
        for (int step = 1; step <= steps; ++step)
            mouse(QEvent::MouseMove, from + by * step / steps, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton, modifiers);
    }
    // Project units for one widget point, for example 1.6 when the overlay is 800 points wide. The
    // tests use it for both axes, which holds as long as the overlay keeps the project's
    // proportions.
    double perPoint() { return 1280.0 / overlay().width(); }
    // Looks the layer up afresh, so a check after an edit reads the current scene. A scene must be
    // selected and must contain the layer, since both results are dereferenced.
    const ResolvedScene::Layer& layer(const std::string& id) { return *model().selectedScene()->layer(id); }

    test::ProjectFixture project;
    test::ModelRig rig;
    test::FakeWebPage* fakePage = nullptr;
    QWidget* pageView = darkPage();
    // Declared last so that it is destroyed first: the stage is built on the model and preview
    // session held by the rig, which must outlive it.
    std::unique_ptr<PreviewStage> stage;
};

TEST_F(Stage, headerNamesTheSceneAndItsPlaceOnlyInSceneMode)
{
    const auto labels = [&] {
        QStringList shown;
        // Labels inside the preview area, such as those of the error card, are left out, so only
        // visible text around the preview is collected.
        for (auto* label : stage->findChildren<QLabel*>())
            if (label->isVisible() && !stage->area()->isAncestorOf(label))
                shown << label->text();
        return shown;
    };
    EXPECT_TRUE(labels().contains("Scene 1 of 3"));
    EXPECT_TRUE(labels().contains("\u00B7 Hello"));
    model().setSelectedSceneID("middle");
    EXPECT_TRUE(labels().contains("Scene 2 of 3"));
    EXPECT_TRUE(labels().contains("\u00B7 middle")) << "the id for a scene without a name";

    auto* picker = stage->findChild<SegmentedControl*>();
    ASSERT_NE(picker, nullptr);
    // Three quarters of the width lands in the right half of the control, which the next check
    // shows to be the whole-video choice.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() * 3 / 4, picker->height() / 2));
    EXPECT_EQ(model().windowState().previewMode(), PreviewMode::video);
    EXPECT_TRUE(labels().isEmpty()) << labels().join(", ").toStdString();
}

TEST_F(Stage, wholeVideoModeShowsNoBoxShimmerOrStatus)
{
    // The selection with bounds and the running turn would each give the stage something to show
    // in scene mode, so it is the mode alone that has to hide them.
    model().setPreviewMode(PreviewMode::video);
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    test::runTurnsIn(model().conversation(), {"scene:intro"});
    EXPECT_FALSE(overlay().isVisible());
    EXPECT_FALSE(stage->shimmer()->isActive());
    EXPECT_FALSE(stage->statusCapsule()->shown());
    EXPECT_TRUE(stage->frame()->isVisible()) << "the preview itself stays";
}

TEST_F(Stage, theWorkingStatusFollowsTheTurnThatEditsTheScene)
{
    EXPECT_FALSE(stage->shimmer()->isActive());
    test::runTurnsIn(model().conversation(), {"project"});
    // The project-wide turn is tied to the selected scene by an edit to that scene's file. Once a
    // turn of the scene's own runs as well, its scope key is the one shown, though the project
    // turn goes on.
    model().conversation().noteLiveEdits({"scenes/intro/scene.json"});
    EXPECT_TRUE(stage->shimmer()->isActive());
    EXPECT_TRUE(stage->statusCapsule()->shown());
    EXPECT_EQ(stage->statusCapsule()->status()->scopeKey(), "project");
    test::runTurnsIn(model().conversation(), {"project", "scene:intro"});
    EXPECT_EQ(stage->statusCapsule()->status()->scopeKey(), "scene:intro");
    StatusCapsule& capsule = *stage->statusCapsule();
    // The capsule and the shimmer animate in, so the screenshot has to wait until the capsule lies
    // within the frame and the shimmer is fully visible.
    ASSERT_TRUE(test::waitUntil([&] { return capsule.geometry().bottom() < stage->frame()->height() - 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return stage->shimmer()->visibility() == 1; }));
    const QImage shot = test::screenshot(*stage, "stage-working");
    EXPECT_NEAR(capsule.geometry().center().x(), stage->frame()->width() / 2, 1);
    // The screenshot covers the whole stage, so the frame is mapped into stage coordinates.
    // QRect's right and bottom are the last pixels inside, so all four corners can be sampled as
    // they are.
    const QRect frame(stage->frame()->mapTo(stage.get(), QPoint()), stage->frame()->size());
    for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        EXPECT_TRUE(test::near(shot.pixelColor(corner), semantic::stageBackground(), 4))
            << "the stage shows in the rounded corner at " << corner.x() << "," << corner.y();
        // Moves 12 pixels towards the middle on both axes: a top-left corner at (10, 10) gives
        // (22, 22), while a bottom-right one at (809, 459) gives (797, 447).
        const QPoint inward =
            corner + QPoint(corner.x() == frame.left() ? 12 : -12, corner.y() == frame.top() ? 12 : -12);
        EXPECT_FALSE(test::near(shot.pixelColor(inward), semantic::stageBackground(), 4)) << "the page within";
    }
    // An empty list means that no turn runs any more.
    test::runTurnsIn(model().conversation(), {});
    EXPECT_FALSE(stage->shimmer()->isActive());
    EXPECT_FALSE(stage->statusCapsule()->shown());
    EXPECT_EQ(capsule.status()->scopeKey(), "scene:intro") << "the fading capsule keeps its words";
}

TEST_F(Stage, theErrorCardShowsTheBuildErrorFirstAndFixItOnlyWithAnAgent)
{
    ErrorCard& card = *stage->area()->errorCard();
    EXPECT_FALSE(card.isVisible());
    rig.throwInPreview("intro", "TypeError: boom");
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.message(), "TypeError: boom");
    // The same exception is thrown again after the failed build, so the card has to prefer the
    // build error even though the exception is the later report.
    rig.build("intro", "scene.tsx:3: Expected \";\"");
    rig.throwInPreview("intro", "TypeError: boom");
    EXPECT_EQ(card.message(), "scene.tsx:3: Expected \";\"");
    EXPECT_FALSE(card.canFix()) << "no agent installed";

    rig.agents.installed = {"claude-code"};
    // Changing the installed list is not enough; the model learns of the agent through a new
    // detection, and the card that is already open must then offer the fix.
    test::runTask(model().agentAvailability().redetect());
    EXPECT_TRUE(card.canFix());
    const QImage shot = test::screenshot(*stage, "stage-error-card");
    EXPECT_TRUE(card.isVisible());
    auto* fix = card.findChild<QPushButton*>();
    ASSERT_NE(fix, nullptr);
    QTest::mouseClick(fix, Qt::LeftButton);
    const auto& chat = model().conversation().chats();
    ASSERT_TRUE(chat.contains("scene:intro"));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the message may go on after the prompt.
    EXPECT_EQ(chat.at("scene:intro").front().text.rfind(std::string(AgentTurns::fixErrorsPrompt), 0), 0u);

    // A build without an error is enough to take the card away; the earlier exception is not
    // cleared separately.
    rig.build("intro");
    EXPECT_FALSE(card.isVisible());
}

TEST_F(Stage, aLoadErrorShowsOnlyWhenNoSceneCanBeShown)
{
    // The intro scene is still selected and can be shown, so the load failure must not replace it.
    // Clearing the selection below leaves nothing to show, and the card takes over.
    model().openProject().reportLoadFailure("timeline.json is not valid JSON");
    EXPECT_EQ(stage->area()->content(), stagePlan::Content::preview);
    EXPECT_FALSE(stage->area()->errorCard()->isVisible());

    model().setSelectedSceneID(std::nullopt);
    ErrorCard& card = *stage->area()->errorCard();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.message(), "timeline.json is not valid JSON");
    EXPECT_FALSE(card.canFix());
    EXPECT_FALSE(stage->frame()->isVisible());
    bool titled = false;
    for (auto* label : card.findChildren<QLabel*>())
        titled = titled || label->text() == "This scene doesn't render";
    EXPECT_TRUE(titled);
}

TEST_F(Stage, aSelectionThatDoesNotResolveSpinsAndAnEmptyProjectOffersTheStoryboard)
{
    // An id without a scene counts as still being resolved, which is different from having no
    // selection in an empty project.
    model().setSelectedSceneID("gone");
    EXPECT_TRUE(stage->area()->spinner()->isVisible());
    EXPECT_FALSE(stage->area()->emptyState()->isVisible());

    project.writeScenes({});
    // Writing the files changes only the disk; the reload brings the empty project into the model.
    // The stale id must then go too, or there would still be a selection to resolve.
    model().openProject().reload(project.root());
    model().setSelectedSceneID(std::nullopt);
    EXPECT_TRUE(stage->area()->emptyState()->isVisible());
    test::screenshot(*stage, "stage-empty");
    QTest::mouseClick(stage->area()->openStoryboardButton(), Qt::LeftButton);
    EXPECT_EQ(model().windowState().workspaceTab(), WorkspaceTab::storyboard);
}

TEST_F(Stage, timingIssuesShowInOneLineUnderThePreview)
{
    // A duration of 0 ms in two scenes gives two issues, neither in the selected scene, so the
    // line has to cover the whole project and join its entries.
    project.write("scenes/middle/scene.json", R"({"id":"middle","duration":{"ms":0},"layers":[]})");
    project.write("scenes/outro/scene.json", R"({"id":"outro","duration":{"ms":0},"layers":[]})");
    model().openProject().reload(project.root());
    ASSERT_EQ(model().openProject().timingIssues().size(), 2u);
    // Built from the model's own descriptions, so the test fixes the order and the separator but
    // not the wording.
    const std::string expected = model().openProject().timingIssues()[0].description() + " \u00B7 " +
                                 model().openProject().timingIssues()[1].description();
    bool shown = false;
    for (auto* label : stage->findChildren<QLabel*>())
        shown = shown || (label->isVisible() && label->text().toStdString() == expected);
    EXPECT_TRUE(shown) << expected;
}

TEST_F(Stage, aTimingIssueNamingMarkupShowsItInItsTooltipAsWritten)
{
    project.write("scenes/outro/scene.json",
                  R"({"id":"outro","duration":{"ms":2000},"layers":[{"id":"t","type":"Text","in":"cue:<img src=/dev/zero>"}]})");
    model().openProject().reload(project.root());
    ASSERT_FALSE(model().openProject().timingIssues().empty());
    bool checked = false;
    for (auto* label : stage->findChildren<QLabel*>()) {
        if (!label->text().contains(QStringLiteral("<img")))
            continue;
        checked = true;
        // Qt tooltips treat text that looks like markup as rich text, so an unescaped cue name
        // would be rendered as an image tag. The label's own text keeps the raw form, which is how
        // the loop finds it.
        EXPECT_FALSE(label->toolTip().contains(QStringLiteral("<img"))) << label->toolTip().toStdString();
        EXPECT_TRUE(label->toolTip().contains(QStringLiteral("&lt;img"))) << "escaped, so shown as written";
    }
    // Without this the test would pass when no label matched and nothing was compared.
    EXPECT_TRUE(checked) << "the issue names the cue";
}

TEST_F(Stage, thePageShowsTheSelectedSceneAndItsSelection)
{
    // Calls reach the page some time later, so the recorded list is polled. Only the start of the
    // module path is compared, because the version after it varies.
    ASSERT_TRUE(test::waitUntil([&] {
        for (const auto& call : fakePage->calls)
            if (call.argument("module").toString().startsWith("/build/intro.mjs?v="))
                return true;
        return false;
    }));
    model().select(std::string("title"));
    ASSERT_TRUE(test::waitUntil([&] {
        for (const auto& call : fakePage->calls)
            if (call.argument("layer") == "title")
                return true;
        return false;
    }));
}

TEST_F(Stage, draggingTheBoxMovesTheLayerAsOneMovedVersion)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    ASSERT_TRUE(overlay().isVisible());
    const QPointF centre = overlay().box().center();
    // childAt returns the topmost widget at a point. The overlay spans the frame, yet it may claim
    // only the box and must leave the far corner to the page.
    EXPECT_EQ(stage->frame()->childAt(centre.toPoint()), &overlay());
    EXPECT_EQ(stage->frame()->childAt(QPoint(overlay().width() - 5, overlay().height() - 5)), pageView)
        << "clicks away from the box reach the page";

    drag(centre, {100, 0});
    // With an overlay 800 points wide, 100 points are 160 units, so x goes from 300 to 460.
    // Results are rounded to whole units, and y must stay exactly 200.
    EXPECT_EQ(layer("title").x, std::round(300 + 100 * perPoint()));
    EXPECT_EQ(layer("title").y, 200);
    EXPECT_NE(sceneFile().find("\"x\": " + std::to_string(static_cast<int>(std::round(300 + 100 * perPoint())))),
              std::string::npos)
        << sceneFile();
    // The four moves fall within one pause on the rig's clock, so they must end up as a single
    // checkpoint once it has passed.
    rig.advance(1300ms);
    ASSERT_EQ(history().checkpoints.size(), 1u);
    EXPECT_EQ(history().checkpoints[0].message, "Moved");
}

TEST_F(Stage, aMoveNearTheMiddleSnapsWithPinkGuidesUnlessCtrlIsHeld)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    const QPointF centre = overlay().box().center();
    // To 4 units left of the middle, 160 units higher.
    const QPointF by((636 - 300) / perPoint(), (360 - 200 - 4) / perPoint());
    mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    mouse(QEvent::MouseMove, centre + by, Qt::LeftButton);
    // The drag asks for x = 300 + 336 = 636 and y = 200 + 156 = 356. Both are 4 units short of the
    // stage's middle at (640, 360), so both axes snap and both guides appear.
    EXPECT_EQ(layer("title").x, 640);
    EXPECT_EQ(layer("title").y, 360);
    EXPECT_EQ(overlay().guides(), (selectionDrags::Guides{true, true}));
    // Taken while the button is still down, since the guides vanish on release. The sample point
    // below lies on the vertical guide near the top edge, well away from the box.
    const QImage during = test::screenshot(*stage, "stage-snapping-guides");
    const QPoint middle = stage->frame()->mapTo(stage.get(), QPoint(overlay().width() / 2, 6));
    EXPECT_TRUE(test::near(during.pixelColor(middle), semantic::pink())) << during.pixelColor(middle).name().toStdString();
    mouse(QEvent::MouseButtonRelease, centre + by, Qt::NoButton);
    EXPECT_EQ(overlay().guides(), selectionDrags::Guides{}) << "the guides go when the drag ends";

    const QPointF from = overlay().box().center();
    // From 640 this asks for 642, closer to the middle than the 4 units that snapped before.
    // Without Ctrl it would be pulled back to 640.
    drag(from, {2 / perPoint(), 0}, Qt::ControlModifier, 1);
    EXPECT_EQ(layer("title").x, 642) << "no snapping with Ctrl";
}

TEST_F(Stage, cornersScaleAndTheKnobRotatesAboutTheLayer)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    // The layer's position in overlay points. Scaling and rotation work about this point, not
    // about the centre of the reported box.
    const QPointF pivot = QPointF(300, 200) / perPoint();
    const QRectF box = overlay().box();
    // From the bottom-right corner halfway towards the pivot: half the scale.
    const QPointF corner = box.bottomRight();
    // The scale follows the distance from the pivot: the corner ends at half its former distance,
    // so the scale drops from 1 to about 0.5.
    drag(corner, (pivot - corner) / 2);
    EXPECT_NEAR(layer("title").scale, 0.5, 0.011);

    // The knob, swung a quarter turn clockwise about the pivot.
    const QPointF knob = selectionPlan::knob(overlay().box()).center();
    const QPointF arm = knob - pivot;
    // With y growing downwards, (x, y) to (-y, x) is a clockwise turn: an arm of (0, -10),
    // pointing up, becomes (10, 0), pointing right.
    const QPointF swung = pivot + QPointF(-arm.y(), arm.x());
    // Shift snaps to steps of 15°, so small rounding in the mouse position still gives exactly 90.
    drag(knob, swung - knob, Qt::ShiftModifier, 1);
    EXPECT_EQ(layer("title").rotation, 90);
    rig.advance(1300ms);
    // The clock was not advanced between scaling and rotating, so the two drags share one
    // checkpoint.
    ASSERT_EQ(history().checkpoints.size(), 1u);
}

TEST_F(Stage, aBoundsReportWithoutItsLayerDrawsNoBox)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    // toAlignedRect rounds outwards, so its top is at or just above the drawn edge; that is why
    // the colour check looks downwards.
    const QRect box = overlay().box().toAlignedRect();
    const QImage before = test::screenshot(*stage, "stage-selection-box");
    const QPoint edge = stage->frame()->mapTo(stage.get(), QPoint(box.center().x() + 20, box.top()));
    EXPECT_TRUE(showsSelectionColour(before, edge));

    // The layer is gone from the scene (deleted outside), the bounds remain.
    project.writeScenes({{"intro", 2000, "[]", "Hello"}, {"middle"}, {"outro"}});
    model().openProject().reload(project.root());
    // The bounds are still there, so the overlay is hidden because the layer is missing and not
    // for want of a rectangle.
    ASSERT_TRUE(model().selection().rect());
    EXPECT_FALSE(overlay().isVisible());
    const QImage after = test::screenshot(*stage, "stage-selection-without-layer");
    EXPECT_FALSE(showsSelectionColour(after, edge));
}

TEST_F(Stage, aTapBesideThePreviewClearsTheSelectionAndTheEdit)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    model().windowState().beginTextEdit("title");
    // The point lies in the margin of the area, outside the preview frame.
    QTest::mouseClick(stage->area(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(model().selection().layerId(), std::nullopt);
    EXPECT_EQ(model().selection().rect(), std::nullopt);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
}

TEST_F(Stage, doubleClickingATextLayerOpensTheEditorWhichWritesEveryKeystroke)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    // Started so that the check below can see the double click stop it.
    model().playback().play();
    mouse(QEvent::MouseButtonDblClick, overlay().box().center(), Qt::LeftButton);
    EXPECT_EQ(model().windowState().editingTextLayer(), "title");
    EXPECT_FALSE(model().playback().isPlaying());
    InlineTextEditor* editor = stage->textEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(overlay().isVisible()) << "the box hides while the text is edited";
    QTextEdit* field = editor->field();
    EXPECT_EQ(field->toPlainText(), "Hi");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), "Layer text");
    // Focus arrives through the event loop, so it may not be there yet right after the editor
    // opens.
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("!"));
    EXPECT_NE(sceneFile().find("\"text\": \"Hi!\""), std::string::npos) << "typing goes on at the end: " << sceneFile();

    // With everything selected the first key replaces the text and the second adds to it. The file
    // is read after each key, so saving only on closing would fail here.
    field->selectAll();
    for (const auto& [key, text] : std::vector<std::pair<Qt::Key, std::string>>{{Qt::Key_Y, "y"}, {Qt::Key_O, "yo"}}) {
        QTest::keyClick(field, key);
        EXPECT_NE(sceneFile().find("\"text\": \"" + text + "\""), std::string::npos) << sceneFile();
    }
    test::screenshot(*stage, "stage-inline-text-editor");
    const QPoint centre = editor->geometry().center();
    // The editor is centred on the reported bounds: 0.2 plus half the width of 0.1 is a quarter of
    // the overlay.
    EXPECT_NEAR(centre.x(), (0.2 + 0.05) * overlay().width(), 2);

    // Closing makes textEditor() null, so the editor and field pointers must not be used after
    // this.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
    EXPECT_EQ(stage->textEditor(), nullptr);
    EXPECT_NE(sceneFile().find("\"text\": \"yo\""), std::string::npos) << "closing keeps the text";
    rig.advance(1300ms);
    // Three keystrokes were saved one by one, but they make a single version.
    ASSERT_EQ(history().checkpoints.size(), 1u);
    EXPECT_EQ(history().checkpoints[0].message, "Edited text");
}

TEST_F(Stage, theEditorStartsEmptyOnANumberAndWritesOnlyChangedText)
{
    // The type declares a text parameter; the layer holds a number in it.
    project.write("scenes/intro/scene.json",
                  R"({"id":"intro","name":"Hello","duration":{"ms":2000},"layers":[)"
                  R"({"id":"count","type":"Counter","props":{"text":42}}]})");
    model().openProject().reload(project.root());
    // The layer type has to be known to take text, because the value in the scene is a number and
    // does not show it.
    model().openProject().noteLayerTypes({{"Counter", {false, {ParamSpec::make("text", ParamSpec::Kind::string, "Text", "")}}}});
    selectWithBounds("count", {0.4, 0.4, 0.2, 0.2});
    mouse(QEvent::MouseButtonDblClick, overlay().box().center(), Qt::LeftButton);
    ASSERT_NE(stage->textEditor(), nullptr);
    QTextEdit* field = stage->textEditor()->field();
    EXPECT_EQ(field->toPlainText(), "");
    QTest::keyClick(field, Qt::Key_7);
    EXPECT_NE(sceneFile().find(R"("text": "7")"), std::string::npos) << sceneFile();
    const std::string written = sceneFile();
    // QTextEdit signals a change even when the same text is set again, so the editor has to
    // compare before writing. The file must stay as it was, and the count below must stay at one.
    field->setPlainText("7");
    EXPECT_EQ(sceneFile(), written);
    rig.advance(1300ms);
    EXPECT_EQ(history().checkpoints.size(), 1u);
}

TEST_F(Stage, eachPartOfTheBoxShowsItsCursor)
{
    selectWithBounds("title", {0.2, 0.25, 0.1, 0.05});
    const QRectF box = overlay().box();
    struct Case {
        const char* name;
        QPointF at;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {"move area", box.center(), Qt::OpenHandCursor},
        {"corner", box.topLeft(), Qt::CrossCursor},
        {"knob", selectionPlan::knob(box).center(), Qt::PointingHandCursor},
        {"outside", box.topLeft() - QPointF(20, 20), Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        // No button is held, so these moves are hovers and not drags. The outside point reaches
        // the overlay only because the event is sent to it directly.
        mouse(QEvent::MouseMove, c.at, Qt::NoButton);
        EXPECT_EQ(overlay().cursor().shape(), c.cursor) << c.name;
    }

    const QPoint knob = selectionPlan::knob(box).center().toPoint();
    // A help event made by hand asks for the tooltip at once, without waiting for the pointer to
    // rest.
    QHelpEvent help(QEvent::ToolTip, knob, overlay().mapToGlobal(knob));
    QApplication::sendEvent(&overlay(), &help);
    EXPECT_EQ(QToolTip::text(), "Drag to rotate \u00B7 Shift snaps to 15\u00B0");
}

TEST_F(Stage, doubleClickingALayerWithoutTextOnlySelectsIt)
{
    selectWithBounds("shape", {0.6, 0.6, 0.1, 0.1});
    // Playback must go on here, unlike in the text case, which shows that the double click did not
    // start an edit.
    model().playback().play();
    mouse(QEvent::MouseButtonDblClick, overlay().box().center(), Qt::LeftButton);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
    EXPECT_TRUE(model().playback().isPlaying());
    EXPECT_EQ(stage->textEditor(), nullptr);
}

} // namespace
} // namespace zoetra
