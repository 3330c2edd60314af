#include "app/views/artdirection/GrowingTextField.hpp"
#include "app/views/artdirection/LogoImage.hpp"
#include "app/views/artdirection/NoteCard.hpp"
#include "app/views/artdirection/RemoveButton.hpp"
#include "app/views/artdirection/RuleCard.hpp"
#include "app/views/artdirection/TextStyleCard.hpp"
#include "app/views/artdirection/TextStyleSample.hpp"
#include "app/views/kit/fonts/FontLibrary.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DraftField.hpp"

#include "tests/testing/Files.hpp"
#include "tests/testing/GuardedFifo.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

QString lines(int count)
{
    QStringList text;
    for (int line = 0; line < count; ++line)
        text << QStringLiteral("line %1").arg(line);
    return text.join(QLatin1Char('\n'));
}

TEST(ArtDirectionCards, textFieldsGrowBetweenTheirLimits)
{
    RuleCard rule(QStringLiteral("Layout"), QStringLiteral("square.grid.3x3"), QStringLiteral("Grid."));
    NoteCard note;
    struct Case {
        const char* name;
        GrowingTextField& field;
        int fewest, most;
    };
    const Case cases[] = {
        {"rule", rule.field(), 4, 14},
        {"note body", note.bodyField(), 2, 30},
    };
    for (const Case& c : cases) {
        c.field.setValue({});
        EXPECT_EQ(c.field.shownLines(400), c.fewest) << c.name << " empty";
        c.field.setValue(QStringLiteral("one line"));
        EXPECT_EQ(c.field.shownLines(400), c.fewest) << c.name << " one line";
        c.field.setValue(lines(c.most - 1));
        EXPECT_EQ(c.field.shownLines(400), c.most - 1) << c.name << " in between";
        c.field.setValue(lines(c.most + 10));
        EXPECT_EQ(c.field.shownLines(400), c.most) << c.name << " stops growing";
    }
    EXPECT_EQ(rule.field().placeholderText(), "Grid.");
    rule.resize(300, 10);
    rule.adjustSize();
    EXPECT_GE(rule.height(), RuleCard::minimumHeight);
}

TEST(ArtDirectionCards, everyKeystrokeReportsTheWholeEntry)
{
    RuleCard rule(QStringLiteral("Cuts"), QStringLiteral("scissors"), QStringLiteral("How one scene hands off."));
    QSignalSpy ruleEdits(&rule, &RuleCard::textEdited);
    rule.show();
    rule.field().setFocus();
    QTest::keyClicks(&rule.field(), QStringLiteral("Hard"));
    ASSERT_EQ(ruleEdits.count(), 4);
    EXPECT_EQ(ruleEdits.last().at(0).toString(), "Hard");

    NoteCard note;
    note.setNote({"Blocks", "Reuse"});
    std::vector<ArtDirection::Note> edits;
    QObject::connect(&note, &NoteCard::noteEdited, [&](const ArtDirection::Note& edited) {
        edits.push_back(edited);
        note.setNote(edited); // as the board does once the model has it
    });
    note.show();
    note.titleField().setFocus();
    QTest::keyClicks(&note.titleField(), QStringLiteral("!"));
    note.bodyField().setFocus();
    QTest::keyClick(&note.bodyField(), Qt::Key_End);
    QTest::keyClicks(&note.bodyField(), QStringLiteral("d"));
    EXPECT_EQ(edits, (std::vector<ArtDirection::Note>{{"Blocks!", "Reuse"}, {"Blocks!", "Reused"}}));
}

TEST(ArtDirectionCards, theRemoveButtonShowsWhileThePointerIsOverTheCard)
{
    NoteCard note;
    note.resize(400, 150);
    note.show();
    QSignalSpy removals(&note, &NoteCard::removeRequested);
    EXPECT_EQ(note.removeButton().opacity(), 0);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&note, &enter);
    EXPECT_EQ(note.removeButton().opacity(), 1);
    note.removeButton().click();
    EXPECT_EQ(removals.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&note, &leave);
    EXPECT_EQ(note.removeButton().opacity(), 0);
}

TEST(ArtDirectionCards, theTextStyleSampleFollowsSizeAndWeightButNotTracking)
{
    struct WeightCase {
        double css;
        QFont::Weight weight;
    };
    const WeightCase weights[] = {{449, QFont::Normal}, {450, QFont::Medium},     {149, QFont::Thin},
                                  {150, QFont::ExtraLight}, {849, QFont::ExtraBold}, {850, QFont::Black},
                                  {1000, QFont::Black}};
    for (const WeightCase& c : weights) {
        EXPECT_EQ(textStyleSample::specimenFont(QStringLiteral("Inter"), c.css, {}).weight(), c.weight) << c.css;
        EXPECT_EQ(textStyleSample::sentenceFont(QStringLiteral("Inter"), c.css).weight(), c.weight) << c.css;
    }

    TextStyleCard card(FontLibrary::shared(), nullptr, {});
    card.setStyle({"Headlines", "DejaVu Sans", 700, "120px", "-0.02em", ""}, std::nullopt);
    const QFont before = card.specimenFont();
    EXPECT_EQ(before.families().value(0), "DejaVu Sans");
    EXPECT_EQ(before.weight(), QFont::Bold);
    EXPECT_EQ(card.sentenceFont().weight(), QFont::Bold);
    EXPECT_EQ(before.letterSpacing(), -1);
    EXPECT_DOUBLE_EQ(before.pointSizeF(), brand::systemFont(120 / 2.6).pointSizeF()) << "120px draws at about 46.15";
    EXPECT_DOUBLE_EQ(card.sentenceFont().pointSizeF(), brand::systemFont(15).pointSizeF());

    card.setStyle({"Headlines", "DejaVu Sans", 700, "120px", "0.5em", ""}, std::nullopt);
    EXPECT_EQ(card.specimenFont(), before) << "tracking leaves the sample alone";
    card.setStyle({"Headlines", "DejaVu Sans", 700, "40px", "0.5em", ""}, std::nullopt);
    EXPECT_LT(card.specimenFont().pointSizeF(), before.pointSizeF());
}

TEST(ArtDirectionCards, theTextStyleCardReportsEachFieldAsTyped)
{
    TextStyleCard card(FontLibrary::shared(), nullptr, {});
    card.setStyle({"Body", "SF Pro Text", 400, "", "", ""}, std::nullopt);
    std::vector<ArtDirection::TextStyle> edits;
    QObject::connect(&card, &TextStyleCard::styleEdited, [&](const ArtDirection::TextStyle& style) {
        edits.push_back(style);
        card.setStyle(style, std::nullopt);
    });
    card.show();
    card.sizeField().setFocus();
    QTest::keyClicks(&card.sizeField(), QStringLiteral(" 2x"));
    card.trackingField().setFocus();
    QTest::keyClicks(&card.trackingField(), QStringLiteral("1"));
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[2].size, " 2x") << "stored exactly as typed";
    EXPECT_EQ(edits.back(), (ArtDirection::TextStyle{"Body", "SF Pro Text", 400, " 2x", "1", ""}));
}

/// Each kind of logo file, written small in the test.
class LogoImages : public ::testing::Test {
protected:
    std::filesystem::path picture(const char* name, const char* format)
    {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::filesystem::path file = folder.path() / name;
        image.save(QString::fromStdString(file.string()), format);
        return file;
    }
    std::filesystem::path pdf()
    {
        const std::filesystem::path file = folder.path() / "logo.pdf";
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::blue);
        return file;
    }
    test::TemporaryFolder folder;
};

TEST_F(LogoImages, picturesSvgAndPdfAreDrawnAndEverythingElseIsNot)
{
    test::writeFile(folder.path() / "logo.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40"><rect width="80" height="40" fill="blue"/></svg>)");
    test::writeFile(folder.path() / "logo.heic", std::string("\0\0\0\x18" "ftypheic", 12) + std::string(64, '\0'));
    test::writeFile(folder.path() / "notes.txt", "not a picture");
    std::filesystem::create_directories(folder.path() / "folder.png");
    const test::GuardedFifo pipe(folder.path() / "pipe.png");
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool drawn;
    };
    const Case cases[] = {
        {"png", picture("logo.png", "PNG"), true},
        {"jpeg", picture("logo.jpg", "JPEG"), true},
        {"svg", folder.path() / "logo.svg", true},
        {"pdf", pdf(), true},
        {"heic", folder.path() / "logo.heic", false},
        {"text", folder.path() / "notes.txt", false},
        {"missing", folder.path() / "gone.png", false},
        {"folder", folder.path() / "folder.png", false},
        {"pipe", pipe.path(), false}, // never opened: it would hold the window
    };
    for (const Case& c : cases) {
        const QImage image = logoImage::render(c.file, QSize(164, 84));
        EXPECT_EQ(!image.isNull(), c.drawn) << c.name;
        if (!c.drawn)
            continue;
        EXPECT_LE(image.width(), 164) << c.name;
        EXPECT_LE(image.height(), 84) << c.name;
        EXPECT_NEAR(double(image.width()) / image.height(), 2.0, 0.1) << c.name << " keeps its aspect";
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_TRUE(test::near(centre, QColor(Qt::blue), 12)) << c.name;
    }
    EXPECT_FALSE(pipe.wasOpened());
}

} // namespace
} // namespace zoetra
