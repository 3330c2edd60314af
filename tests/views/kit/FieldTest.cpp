#include "app/views/kit/Field.hpp"

#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

/// `colour` seen over `under` at its alpha.
QColor wellOver(const QColor& colour, const QColor& under)
{
    const double a = colour.alphaF();
    const auto mix = [a](double top, double bottom) { return static_cast<float>(top * a + bottom * (1 - a)); };
    return QColor::fromRgbF(mix(colour.redF(), under.redF()), mix(colour.greenF(), under.greenF()),
                            mix(colour.blueF(), under.blueF()));
}

/// A window whose splitter carries a style sheet of its own, as the edit
/// workspace's does, around a well holding one plain editor of each kind.
class WellUnderAStyledView : public ::testing::Test {
protected:
    WellUnderAStyledView()
    {
        window_.setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(200, 0, 0); }"));
        auto* splitter = new QSplitter(Qt::Vertical);
        line_->row()->addWidget(Field::plain(new QLineEdit(QStringLiteral("Title"))));
        text_->row()->addWidget(Field::plain(new QPlainTextEdit(QStringLiteral("Notes"))));
        splitter->addWidget(line_);
        splitter->addWidget(text_);
        (new QVBoxLayout(&window_))->addWidget(splitter);
        window_.resize(260, 140);
        window_.show();
    }
    /// The colour three quarters across a well's editor, clear of its text.
    QColor wellColour(const QImage& shot, Field& field)
    {
        const QWidget* editor = field.findChild<QWidget*>();
        const QPoint at = editor->mapTo(&window_, QPoint(editor->width() * 3 / 4, editor->height() / 2));
        return shot.pixelColor(at);
    }

    QWidget window_;
    Field* line_ = new Field(Field::lineHeight);
    Field* text_ = new Field(Field::textHeight);
};

TEST_F(WellUnderAStyledView, showsTheGreyWellThroughEveryPlainEditor)
{
    const QColor window = window_.palette().color(QPalette::Window);
    const QColor well = wellOver(QColor::fromRgbF(0, 0, 0, static_cast<float>(Field::opacity)), window);
    const QImage shot = test::screenshot(window_, "kit-field-wells");
    EXPECT_TRUE(test::near(wellColour(shot, *line_), well)) << wellColour(shot, *line_).name().toStdString();
    EXPECT_TRUE(test::near(wellColour(shot, *text_), well)) << wellColour(shot, *text_).name().toStdString();
}

TEST_F(WellUnderAStyledView, darkensTheWellWhileThePointerIsOverIt)
{
    const QColor window = window_.palette().color(QPalette::Window);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), line_->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(line_, &enter);
    EXPECT_TRUE(line_->hovering());
    const QImage shot = test::screenshot(window_, "kit-field-hovered");
    EXPECT_TRUE(test::near(wellColour(shot, *line_), wellOver(QColor::fromRgbF(0, 0, 0, Field::hoverOpacity), window)));
    EXPECT_TRUE(test::near(wellColour(shot, *text_), wellOver(QColor::fromRgbF(0, 0, 0, Field::opacity), window)))
        << "only the well under the pointer";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(line_, &leave);
    EXPECT_FALSE(line_->hovering());
}

/// The welcome window's dark surface with a dark well holding a plain line edit, and a button to take focus.
class DarkWell : public ::testing::Test {
protected:
    DarkWell()
    {
        QPalette palette = window_.palette();
        palette.setColor(QPalette::Window, darkSurface);
        window_.setPalette(palette);
        window_.setAutoFillBackground(true);
        field_->row()->addWidget(Field::plain(editor_, Field::dark()));
        auto* column = new QVBoxLayout(&window_);
        column->addWidget(field_);
        column->addWidget(elsewhere_);
        window_.resize(260, 100);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    /// The colour of the well's top hairline, halfway across.
    QColor rim(const QImage& shot) const
    {
        return shot.pixelColor(field_->mapTo(&window_, QPoint(field_->width() / 2, 0)));
    }

    const QColor darkSurface = QColor(15, 15, 16);
    QWidget window_;
    Field* field_ = new Field(0, Field::dark());
    QLineEdit* editor_ = new QLineEdit;
    QPushButton* elsewhere_ = new QPushButton(QStringLiteral("Elsewhere"));
};

TEST_F(DarkWell, showsAFaintWellWithAHairlineThatTurnsLimeWhileItsEditorHasFocus)
{
    elsewhere_->setFocus();
    const QImage resting = test::screenshot(window_, "kit-field-dark");
    const QPoint inside = editor_->mapTo(&window_, QPoint(editor_->width() * 3 / 4, editor_->height() / 2));
    EXPECT_TRUE(test::near(resting.pixelColor(inside), wellOver(QColor(255, 255, 255, 15), darkSurface)))
        << resting.pixelColor(inside).name().toStdString();
    const QColor hairline = wellOver(QColor(255, 255, 255, 40), wellOver(QColor(255, 255, 255, 15), darkSurface));
    EXPECT_TRUE(test::near(rim(resting), hairline)) << rim(resting).name().toStdString();

    editor_->setFocus();
    EXPECT_TRUE(field_->holdsFocus());
    const QImage focused = test::screenshot(window_, "kit-field-dark-focused");
    EXPECT_TRUE(test::near(rim(focused), QColor(199, 255, 61))) << rim(focused).name().toStdString();

    elsewhere_->setFocus();
    EXPECT_TRUE(test::near(rim(test::screenshot(window_, "kit-field-dark")), hairline)) << "back when focus leaves";
}

TEST_F(DarkWell, showsItsPlaceholderLightOnTheWell)
{
    elsewhere_->setFocus();
    editor_->setPlaceholderText(QStringLiteral("Arguments"));
    const QImage shot = test::screenshot(window_, "kit-field-dark-placeholder");
    const QRect box(editor_->mapTo(&window_, QPoint(0, 0)), editor_->size());
    int brightest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            brightest = std::max(brightest, qGray(shot.pixel(x, y)));
    EXPECT_GT(brightest, 100) << "the placeholder must stand out from the well";
}

TEST_F(DarkWell, writesInWhiteAndSelectsInLime)
{
    const QPalette palette = editor_->palette();
    EXPECT_EQ(palette.color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(palette.color(QPalette::Highlight), QColor(199, 255, 61));
    EXPECT_EQ(palette.color(QPalette::HighlightedText), QColor(15, 15, 16));
    EXPECT_EQ(palette.color(QPalette::Base), QColor(Qt::transparent));
}

} // namespace
} // namespace zoetra
