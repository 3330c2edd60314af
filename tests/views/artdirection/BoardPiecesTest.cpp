// The art direction board's shared pieces, driven as a person would: the
// pointer entering and leaving, typing, Return and clicks.
#include "app/views/artdirection/AddCard.hpp"
#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/artdirection/BoardSection.hpp"
#include "app/views/artdirection/RemoveButton.hpp"
#include "app/views/artdirection/SwatchCard.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/ColorWell.hpp"

#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Swatch = ArtDirection::Swatch;

void pointerEnters(QWidget& widget)
{
    QEnterEvent enter(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), widget.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&widget, &enter);
}

/// How far a pixel is from white, opacity counted: 0 for white or clear.
int darkness(const QColor& pixel) { return pixel.alpha() * (255 - qGray(pixel.rgb())) / 255; }

void pointerLeaves(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

/// One swatch card bound to a swatch as the board binds it: every edit is
/// stored and shown again, and counted.
class SwatchCardBound : public ::testing::Test {
protected:
    SwatchCardBound()
    {
        window.resize(220, SwatchCard::cardHeight() + 20);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        card = new SwatchCard(stored);
        layout->addWidget(card);
        QObject::connect(card, &SwatchCard::swatchEdited, card, [this](const Swatch& edited) {
            stored = edited;
            ++edits;
            card->setSwatch(stored);
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void typeHex(const QString& text)
    {
        card->hexField().setFocus();
        card->hexField().selectAll();
        QTest::keyClicks(&card->hexField(), text);
    }

    Swatch stored{"Lime", "#c7ff3d", "Highlights"};
    int edits = 0;
    QWidget window;
    SwatchCard* card = nullptr;
};

TEST_F(SwatchCardBound, commitsTheHexDraftOnReturnAndWhenThePointerLeavesOnly)
{
    EXPECT_EQ(card->hexField().text(), "#C7FF3D") << "the stored value upper-cased";
    pointerEnters(*card);
    typeHex("ff3b30");
    EXPECT_EQ(edits, 0) << "typing alone stores nothing";
    QTest::keyClick(&card->hexField(), Qt::Key_Return);
    EXPECT_EQ(stored.hex, "#FF3B30");
    EXPECT_EQ(edits, 1);

    typeHex("#12345");
    QTest::keyClick(&card->hexField(), Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(card->hexField().text(), "#FF3B30") << "the refused draft gives way to the stored value";

    typeHex(" abc");
    EXPECT_EQ(edits, 1) << "a draft while the pointer stays is not committed";
    pointerLeaves(*card);
    EXPECT_EQ(stored.hex, "#ABC");
    EXPECT_EQ(edits, 2);
    pointerEnters(*card);
    pointerLeaves(*card);
    EXPECT_EQ(edits, 2) << "leaving again with nothing new stores nothing";
}

TEST_F(SwatchCardBound, aColourPickedInTheWellIsStoredLowerCaseAndAnEqualCommitStoresNothing)
{
    pointerEnters(*card);
    ASSERT_TRUE(test::waitUntil([&] { return card->reveal() == 1.0; }));
    QTest::mouseClick(&card->colorWell(), Qt::LeftButton);
    ASSERT_NE(card->colorWell().picker(), nullptr);
    EXPECT_FALSE(card->colorWell().picker()->dialog()->testOption(QColorDialog::ShowAlphaChannel));
    card->colorWell().picker()->dialog()->setCurrentColor(QColor(0x12, 0xAB, 0xEF));
    card->colorWell().picker()->close();
    EXPECT_EQ(stored.hex, "#12abef");
    EXPECT_EQ(card->hexField().text(), "#12ABEF") << "the field follows a stored change";

    typeHex("#12ABEF");
    QTest::keyClick(&card->hexField(), Qt::Key_Return);
    EXPECT_EQ(stored.hex, "#12abef") << "the same colour in capitals stores nothing";
    EXPECT_EQ(edits, 1);
}

TEST_F(SwatchCardBound, namesAndUsagesAreStoredOnEveryKeystroke)
{
    card->nameField().setFocus();
    card->nameField().selectAll();
    QTest::keyClicks(&card->nameField(), "Go");
    EXPECT_EQ(stored.name, "Go");
    EXPECT_EQ(edits, 2);
    card->usageField().setFocus();
    card->usageField().moveCursor(QTextCursor::End);
    QTest::keyClicks(&card->usageField(), "!");
    EXPECT_EQ(stored.usage, "Highlights!");
    EXPECT_EQ(edits, 3);
}

TEST_F(SwatchCardBound, everyLineOfUsageUpToThreeShowsInsideTheCard)
{
    const struct {
        const char* usage;
        int lines;
    } cases[] = {
        {"Highlights", 1},
        {"Backgrounds and dark text", 2},
        {"Backgrounds and dark panels, the progress bar's track, and the ink of every caption that sits on paper, "
         "in every scene of the video",
         3},
    };
    window.resize(175, window.height());
    QCoreApplication::processEvents();
    for (const auto& c : cases) {
        stored.usage = c.usage;
        card->setSwatch(stored);
        QCoreApplication::processEvents();
        const QPlainTextEdit& usage = card->usageField();
        const int shown = (usage.height() - 4) / usage.fontMetrics().lineSpacing();
        EXPECT_EQ(shown, c.lines) << c.usage << " in " << usage.width() << "x" << usage.height() << " of a card "
                                  << card->width() << "x" << card->height() << " at " << usage.y();
        EXPECT_LE(usage.geometry().bottom(), card->height() - 8) << "inside the card's padding: " << c.usage;
    }
    EXPECT_GE(card->height(), 196);

    // A card made with its usage and laid out afterwards, as the board's grid does.
    QWidget narrow;
    auto* laidOut = new SwatchCard({"Grey", "#6b6b68", "Captions and secondary text"}, &narrow);
    laidOut->setGeometry(0, 0, 160, SwatchCard::cardHeight());
    narrow.show();
    QCoreApplication::processEvents();
    const QPlainTextEdit& usage = laidOut->usageField();
    EXPECT_EQ((usage.height() - 4) / usage.fontMetrics().lineSpacing(), 2) << usage.width() << "x" << usage.height();
}

TEST_F(SwatchCardBound, revealsTheWellAndRemoveButtonOnlyUnderThePointerAndRemovesOncePerClick)
{
    QSignalSpy removals(card, &SwatchCard::removeRequested);
    EXPECT_EQ(card->reveal(), 0.0);
    const QPoint removeCentre = card->removeButton().geometry().center();
    const QImage hidden = test::screenshot(*card, "swatch-card");
    EXPECT_TRUE(test::near(hidden.pixelColor(removeCentre), QColor(199, 255, 61), 3)) << "only the chip there";
    EXPECT_TRUE(card->removeButton().testAttribute(Qt::WA_TransparentForMouseEvents));

    pointerEnters(*card);
    ASSERT_TRUE(test::waitUntil([&] { return card->reveal() == 1.0; }));
    const QImage shown = test::screenshot(*card, "swatch-card-hovered");
    EXPECT_FALSE(test::near(shown.pixelColor(removeCentre), QColor(199, 255, 61), 30)) << "the button is drawn";
    EXPECT_EQ(card->removeButton().toolTip(), "Remove");
    QTest::mouseClick(&card->removeButton(), Qt::LeftButton);
    EXPECT_EQ(removals.count(), 1);

    pointerLeaves(*card);
    ASSERT_TRUE(test::waitUntil([&] { return card->reveal() == 0.0; }));
    EXPECT_EQ(card->colorWell().opacity(), 0.0);
}

TEST_F(SwatchCardBound, aStoredTextThatIsNoColourShowsUpperCasedOnABlackChipAndIsKept)
{
    stored = {"Agent's pick", "warm grey", ""};
    card->setSwatch(stored);
    EXPECT_EQ(card->hexField().text(), "WARM GREY");
    pointerEnters(*card);
    pointerLeaves(*card);
    EXPECT_EQ(edits, 0) << "never rewritten by the card";
    const QImage shot = test::screenshot(*card, "swatch-card-unreadable");
    EXPECT_EQ(shot.pixelColor(card->chipBox().center().toPoint()), QColor(Qt::black));
}

TEST(BoardPieces, theAddTileFillsItsColumnAndDarkensUnderThePointer)
{
    QWidget column;
    column.resize(300, 120);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* add = new AddCard(QStringLiteral("Add colour"), 56);
    layout->addWidget(add);
    layout->addStretch(1);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    EXPECT_EQ(add->width(), 300);
    EXPECT_GE(add->height(), 56);
    QSignalSpy clicks(add, &AddCard::clicked);
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(8, add->height() / 2));
    EXPECT_EQ(clicks.count(), 1) << "an empty part of the tile takes the click";
    pointerLeaves(*add);

    const QImage calm = test::screenshot(*add, "add-card");
    pointerEnters(*add);
    const QImage hovered = test::screenshot(*add, "add-card-hovered");
    EXPECT_TRUE(add->hovering());
    EXPECT_GT(darkness(hovered.pixelColor(add->width() / 2, 6)), darkness(calm.pixelColor(add->width() / 2, 6)))
        << "a faint fill under the pointer";
    const auto darkestOnRow = [](const QImage& image, int y) {
        int darkest = 0;
        for (int x = 20; x < image.width() - 20; ++x)
            darkest = std::max(darkest, darkness(image.pixelColor(x, y)));
        return darkest;
    };
    EXPECT_GT(darkestOnRow(hovered, 0), darkestOnRow(calm, 0)) << "the dashes darken";
    pointerLeaves(*add);
    EXPECT_FALSE(add->hovering());
}

TEST(BoardPieces, aSectionStacksItsTitledHeadingOverItsContentInACard)
{
    auto* content = new BoardCard;
    content->setFixedHeight(60);
    BoardSection section(QStringLiteral("Palette"), QStringLiteral("Name each colour by what it's for."), content);
    section.resize(400, 120);
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
    EXPECT_EQ(section.content(), content);
    const QImage shot = test::screenshot(section, "board-section");
    const QRect card = content->geometry();
    EXPECT_EQ(shot.pixelColor(card.center()), QColor(Qt::white));
    EXPECT_TRUE(test::near(shot.pixelColor(card.center().x(), card.top()), QColor(235, 235, 235), 3))
        << "the faint border inside the card's edge";
    EXPECT_GE(card.top(), 12) << "12 under the heading";
}

} // namespace
} // namespace zoetra
