// What the X server shows of the main window's stage over the live preview: a
// widget grab paints the widgets into an image and never shows how they are
// composed with the web view, so these tests read the screen itself.
#include "app/model/Builds.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/stage/ErrorCard.hpp"
#include "app/views/stage/InlineTextEditor.hpp"
#include "app/views/stage/PreviewArea.hpp"
#include "app/views/stage/PreviewFrame.hpp"
#include "app/views/stage/PreviewStage.hpp"
#include "app/views/stage/SelectionOverlay.hpp"
#include "app/views/stage/StatusCapsule.hpp"

#include "testing/AppOnScreen.hpp"
#include "testing/Files.hpp"
#include "testing/RunningTurns.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/ScreenCapture.hpp"
#include "testing/WidgetShots.hpp"

#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <set>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

using test::screenOf;

/// How many pixels of `rect` in `image` are within `tolerance` of `colour`.
int pixelsNear(const QImage& image, QRect rect, const QColor& colour, int tolerance)
{
    int count = 0;
    rect = rect.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test::near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

/// How many pixels of `rect` became `colour` (within `tolerance`) from `before` to `after`.
int pixelsTurned(const QImage& before, const QImage& after, QRect rect, const QColor& colour, int tolerance)
{
    int count = 0;
    rect = rect.intersected(after.rect()).intersected(before.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test::near(after.pixelColor(x, y), colour, tolerance) &&
                             !test::near(before.pixelColor(x, y), colour, tolerance)
                         ? 1
                         : 0;
    return count;
}

/// The real application with the sample open in Edit at 1.5 s, its scene drawn.
class StageOnScreen : public test::AppOnScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnScreen::SetUp());
        AppModel& model = app->model();
        ASSERT_TRUE(test::waitUntil([&] { return model.builds().versions().contains(sceneId); }, 120s));
        model.windowState().showWorkspace(WorkspaceTab::edit);
        model.setSelectedSceneID(sceneId);
        model.playback().seekScene(1.5);
        stage = app->mainWindow().findChild<PreviewStage*>();
        ASSERT_NE(stage, nullptr);
        // The page has drawn the scene once the screen shows its dark background in the frame.
        ASSERT_TRUE(test::waitUntil([&] {
            const QImage shot = screenOf(*stage->frame(), "frame");
            return shot.pixelColor(shot.width() / 8, shot.height() / 8).lightness() < 60;
        }, 90s)) << "the scene on the screen";
    }

    SelectionOverlay& overlay() { return *stage->selectionOverlay(); }

    /// Selects the title and waits for the page to report its bounds.
    void selectTitle()
    {
        model().select(std::string("title"));
        ASSERT_TRUE(test::waitUntil([&] { return model().selection().rect().has_value() && overlay().showsBox(); }, 60s))
            << "the page reports the title's bounds";
    }

    const std::string sceneId = "01-hello";
    PreviewStage* stage = nullptr;
};

/// The columns of the middle row of `shot` that the light brightened from `before`.
std::set<int> litColumns(const QImage& before, const QImage& shot)
{
    std::set<int> lit;
    const int row = shot.height() / 2;
    for (int x = 4; x < std::min(before.width(), shot.width()) - 4; ++x)
        if (shot.pixelColor(x, row).green() > before.pixelColor(x, row).green() + 24)
            lit.insert(x);
    return lit;
}

TEST_F(StageOnScreen, theWorkingLightSweepsOverTheSceneUnderItsStatus)
{
    const QImage before = screenOf(*stage->frame(), "stage-resting");
    test::runTurnsIn(model().conversation(), {"scene:" + sceneId});
    ASSERT_TRUE(test::waitUntil([&] { return stage->shimmer()->visibility() == 1; }, 10s));

    // On a loaded machine a capture of the screen takes long, and each may
    // meet the sweep between two passes of its band.
    std::set<int> first;
    ASSERT_TRUE(test::waitUntil([&] {
        first = litColumns(before, screenOf(*stage->frame(), "stage-working"));
        return first.size() > 20;
    }, 60s)) << "a band of light over the scene";
    std::set<int> later;
    ASSERT_TRUE(test::waitUntil([&] {
        later = litColumns(before, screenOf(*stage->frame(), "stage-working-later"));
        return later.size() > 20 && later != first;
    }, 60s)) << "the band moves";
    EXPECT_LT(first.size(), static_cast<std::size_t>(stage->frame()->width() * 2 / 3)) << "a band, not a wash";

    const QImage shot = screenOf(*stage->frame(), "stage-working-status");
    const QPoint topEdge(shot.width() / 2, 0);
    EXPECT_NE(shot.pixelColor(topEdge + QPoint(0, 1)), before.pixelColor(topEdge + QPoint(0, 1))) << "the border";
    const QRect capsule = stage->statusCapsule()->geometry();
    EXPECT_GT(shot.pixelColor(capsule.center()).lightness(), 150)
        << "the status on its light capsule over the dark scene";

    test::runTurnsIn(model().conversation(), {});
    ASSERT_TRUE(test::waitUntil([&] { return !stage->shimmer()->isVisible(); }, 10s));
    EXPECT_TRUE(test::waitUntil(
        [&] { return litColumns(before, screenOf(*stage->frame(), "stage-rested")).empty(); }, 5s))
        << "the light went with the turn";
}

TEST_F(StageOnScreen, theSelectionBoxAndItsHandlesShowOverThePreview)
{
    const QImage before = screenOf(*stage->frame(), "stage-unselected");
    ASSERT_NO_FATAL_FAILURE(selectTitle());
    const QRect box = overlay().box().toAlignedRect();
    const QRect border = box.adjusted(-2, -2, 2, 2);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return pixelsTurned(before, screenOf(*stage->frame(), "stage-selected"), border, brand::selection(), 16) >
                   40;
        },
        10s))
        << "the box's blue border on the screen's pixels";
    const QImage after = screenOf(*stage->frame(), "stage-selected");

    // The knob above the box: white inside a blue ring.
    const QPoint knob = selectionPlan::knob(overlay().box()).center().toPoint();
    EXPECT_TRUE(test::near(after.pixelColor(knob), Qt::white, 16)) << after.pixelColor(knob).name().toStdString();
    EXPECT_GT(pixelsNear(after, QRect(knob - QPoint(7, 7), QSize(15, 15)), brand::selection(), 40), 6);
    // Each corner handle: a white square.
    for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        EXPECT_GT(pixelsNear(after, QRect(corner - QPoint(2, 2), QSize(5, 5)), Qt::white, 24), 10)
            << corner.x() << "," << corner.y();
}

TEST_F(StageOnScreen, theInlineEditorShowsWhatIsTypedAtTheEndOfTheText)
{
    ASSERT_NO_FATAL_FAILURE(selectTitle());
    QTest::mouseDClick(&overlay(), Qt::LeftButton, {}, overlay().box().center().toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return stage->textEditor() != nullptr; }));
    InlineTextEditor& editor = *stage->textEditor();
    ASSERT_TRUE(test::waitUntil([&] { return editor.field()->hasFocus(); }));
    QTest::keyClicks(editor.field(), QStringLiteral("XY"));
    EXPECT_EQ(editor.field()->toPlainText(), "Make videos that moveXY");
    ASSERT_TRUE(test::waitUntil([&] {
        return test::readFile(home.sample() / "scenes" / sceneId / "scene.json").find("Make videos that moveXY") !=
               std::string::npos;
    }));

    // The editor's light box with its accent border is on the screen over the dark scene.
    const QRect field = QRect(editor.field()->mapTo(stage->frame(), QPoint(0, 0)), editor.field()->size());
    ASSERT_TRUE(test::waitUntil([&] {
        const QImage shot = screenOf(*stage->frame(), "stage-inline-editor");
        return shot.pixelColor(field.left() + 2, field.center().y()).lightness() > 180;
    }, 10s)) << "the field's light material";
    const QImage shot = screenOf(*stage->frame(), "stage-inline-editor");
    const QRect frame = field.adjusted(-16, -12, 16, 12);
    EXPECT_GT(pixelsNear(shot, frame, semantic::accent(), 40), 40) << "the accent border";
    // The typed text is dark ink inside the field.
    int ink = 0;
    for (int x = field.left(); x <= field.right(); ++x)
        ink += shot.pixelColor(x, field.center().y()).lightness() < 110 ? 1 : 0;
    EXPECT_GT(ink, 10) << "text in the field";
}

TEST_F(StageOnScreen, aSceneThatFailsToBuildShowsItsErrorCard)
{
    test::writeFile(home.sample() / "scenes" / sceneId / "Underline.tsx", "export default function Underline( {\n");
    ASSERT_TRUE(test::waitUntil([&] { return model().builds().buildErrors().contains(sceneId); }, 60s));
    ErrorCard& card = *stage->area()->errorCard();
    ASSERT_TRUE(test::waitUntil([&] { return card.isVisible(); }));

    const QRect onArea = card.geometry();
    ASSERT_TRUE(test::waitUntil([&] {
        const QImage shot = screenOf(*stage->area(), "stage-error-card");
        return pixelsNear(shot, onArea, semantic::red(), 40) > 20;
    }, 10s)) << "the card's red title on the screen";
    const QImage shot = screenOf(*stage->area(), "stage-error-card");
    // Opaque: the card's own light grey, never the dark scene showing through.
    QColor opaque = semantic::regularMaterial();
    opaque.setAlpha(255);
    for (const QPoint inside : {QPoint(onArea.left() + 8, onArea.bottom() - 8), QPoint(onArea.right() - 8, onArea.top() + 8),
                                QPoint(onArea.right() - 24, onArea.bottom() - 12)})
        EXPECT_TRUE(test::near(shot.pixelColor(inside), opaque, 4))
            << "the card's opaque surface at " << inside.x() << "," << inside.y() << ": "
            << shot.pixelColor(inside).name().toStdString();
}

} // namespace
} // namespace zoetra
