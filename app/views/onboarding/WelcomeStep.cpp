#include "app/views/onboarding/WelcomeStep.hpp"

#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/BlurredText.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandMark.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/onboarding/Entrance.hpp"
#include "app/views/onboarding/FloatingMark.hpp"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QShortcut>
#include <QTextLayout>

#include <cmath>

namespace zoetra {
namespace {

constexpr double welcomeMarkSize = 104;
constexpr double welcomeParagraphWidth = 520;
constexpr double welcomeWordSpacing = 14;
constexpr double welcomeParagraphLineSpacing = 4;

QFont headlineFont()
{
    QFont font = brand::systemFont(62, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -2.4);
    return font;
}

QFont paragraphFont() { return brand::systemFont(15); }

QFont footnoteFont() { return brand::monospacedFont(11); }

/// The paragraph broken into lines of at most the paragraph's width.
std::vector<QString> paragraphLines()
{
    const QString text = QString::fromUtf8(WelcomeStep::paragraph);
    QTextLayout layout(text, paragraphFont());
    std::vector<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(welcomeParagraphWidth);
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

double springIn(double secondsSinceStart, double delay, double response, double damping)
{
    return motion::springProgress(secondsSinceStart - delay, response, damping);
}

double elementProgress(double seconds, double delay) { return springIn(seconds, delay, 0.9, 0.9); }

} // namespace

/// Where the column's elements sit in the step, top to bottom.
struct WelcomeStep::Layout {
    QRectF mark;
    double headlineTop = 0;
    double lineHeight = 0;
    double paragraphTop = 0;
    double paragraphLineHeight = 0;
    std::vector<QString> paragraph;
    QRectF button;
    double footnoteTop = 0;
    double height = 0;
};

WelcomeStep::Layout WelcomeStep::layout() const
{
    Layout result;
    const QSizeF markBox = BrandMark::boxFor(welcomeMarkSize);
    const QFontMetricsF headline(headlineFont());
    const QFontMetricsF text(paragraphFont());
    result.lineHeight = headline.height();
    result.paragraph = paragraphLines();
    result.paragraphLineHeight = text.height() + welcomeParagraphLineSpacing;
    const QSize button = start_->sizeHint();
    const double column = markBox.height() + 30 + 2 * result.lineHeight + 22 +
                          result.paragraph.size() * result.paragraphLineHeight - welcomeParagraphLineSpacing + 32 +
                          button.height() + 16 + QFontMetricsF(footnoteFont()).height() + 20;
    double y = std::max(0.0, (height() - column) / 2);
    const double middle = width() / 2.0;
    result.mark = QRectF(middle - markBox.width() / 2, y, markBox.width(), markBox.height());
    y += markBox.height() + 30;
    result.headlineTop = y;
    y += 2 * result.lineHeight + 22;
    result.paragraphTop = y;
    y += result.paragraph.size() * result.paragraphLineHeight - welcomeParagraphLineSpacing + 32;
    result.button = QRectF(middle - button.width() / 2.0, y, button.width(), button.height());
    y += button.height() + 16;
    result.footnoteTop = y;
    result.height = column;
    return result;
}

WelcomeStep::WelcomeStep(ReferenceClock clock, QWidget* parent)
    : QWidget(parent), now_(std::move(clock)), mark_(new FloatingMark(welcomeMarkSize, now_, this)),
      start_(new Button(Button::Kind::brand, QStringLiteral("Get started"), Button::Size::large, this)),
      startFade_(new QGraphicsOpacityEffect(start_))
{
    start_->setTrailingSymbol(QStringLiteral("arrow.right"));
    start_->setGraphicsEffect(startFade_);
    // The headline is painted; screen readers find it as the page's heading over where it shows.
    heading_ = new QWidget(this);
    heading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibleRole::set(*heading_, QAccessible::Heading);
    QStringList words;
    for (const auto& word : entrance::words)
        words << QString::fromUtf8(word.text);
    heading_->setAccessibleName(words.join(QLatin1Char(' ')));
    connect(start_, &QAbstractButton::clicked, this, &WelcomeStep::next);
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &WelcomeStep::next);
    }
    entranceClock_.setInterval(16);
    connect(&entranceClock_, &QTimer::timeout, this, &WelcomeStep::followEntrance);
    followEntrance();
}

QSize WelcomeStep::sizeHint() const
{
    return {static_cast<int>(welcomeParagraphWidth) + 160, static_cast<int>(std::ceil(layout().height)) + 40};
}

double WelcomeStep::elapsed() const
{
    // With motion reduced every element stands in place from the start.
    if (motion::reduced())
        return entrance::settledAfter;
    return shownAt_ ? now_() - *shownAt_ : 0;
}

void WelcomeStep::showEvent(QShowEvent*)
{
    if (!shownAt_)
        shownAt_ = now_();
    if (elapsed() < entrance::settledAfter)
        entranceClock_.start();
    followEntrance();
}

void WelcomeStep::hideEvent(QHideEvent*) { entranceClock_.stop(); }

void WelcomeStep::resizeEvent(QResizeEvent*) { followEntrance(); }

void WelcomeStep::followEntrance()
{
    const double seconds = elapsed();
    if (seconds >= entrance::settledAfter)
        entranceClock_.stop();
    const Layout placed = layout();
    // The floating mark's box carries room for its movement around the mark.
    const QSize markSize = mark_->sizeHint();
    mark_->setGeometry(QRectF(placed.mark.center() - QPointF(markSize.width() / 2.0, markSize.height() / 2.0), markSize)
                           .toRect());
    mark_->setEntrance(entrance::markLook(springIn(seconds, entrance::markDelay, 0.9, 0.55)));
    const entrance::Look button = entrance::textLook(elementProgress(seconds, entrance::buttonDelay));
    start_->setGeometry(placed.button.translated(0, button.lowered).toRect());
    heading_->setGeometry(QRectF(0, placed.headlineTop, width(), 2 * placed.lineHeight).toRect());
    startFade_->setOpacity(button.opacity);
    update();
}

void WelcomeStep::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double seconds = elapsed();
    const Layout placed = layout();
    const double middle = width() / 2.0;

    painter.setFont(headlineFont());
    const QFontMetricsF headline(headlineFont());
    for (int line = 0; line < 2; ++line) {
        const auto& first = entrance::words[line * 2];
        const auto& second = entrance::words[line * 2 + 1];
        const double firstWidth = headline.horizontalAdvance(QString::fromUtf8(first.text));
        const double lineWidth = firstWidth + welcomeWordSpacing + headline.horizontalAdvance(QString::fromUtf8(second.text));
        double x = middle - lineWidth / 2;
        for (int index = line * 2; index < line * 2 + 2; ++index) {
            const auto& word = entrance::words[index];
            const auto look = entrance::wordLook(elementProgress(seconds, entrance::wordDelay(index)));
            const QString text = QString::fromUtf8(word.text);
            const double advance = headline.horizontalAdvance(text);
            painter.setOpacity(look.opacity);
            const QRectF box(x, placed.headlineTop + line * placed.lineHeight + look.lowered, advance + 2,
                             placed.lineHeight);
            drawBlurredText(painter, box, Qt::AlignLeft | Qt::AlignTop, text, headlineFont(),
                            word.highlighted ? brand::lime() : QColor(Qt::white), look.blur);
            x += advance + welcomeWordSpacing;
        }
    }

    const auto paragraphLook = entrance::textLook(elementProgress(seconds, entrance::paragraphDelay));
    painter.setOpacity(paragraphLook.opacity);
    for (std::size_t index = 0; index < placed.paragraph.size(); ++index) {
        const QRectF line(0, placed.paragraphTop + index * placed.paragraphLineHeight + paragraphLook.lowered, width(),
                          placed.paragraphLineHeight);
        drawBlurredText(painter, line, Qt::AlignHCenter | Qt::AlignTop, placed.paragraph[index], paragraphFont(),
                        brand::withOpacity(Qt::white, 0.6), paragraphLook.blur);
    }

    const auto footnoteLook = entrance::textLook(elementProgress(seconds, entrance::footnoteDelay));
    painter.setOpacity(footnoteLook.opacity);
    drawBlurredText(painter, QRectF(0, placed.footnoteTop + footnoteLook.lowered, width(), 40),
                    Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(footnote), footnoteFont(),
                    brand::withOpacity(Qt::white, 0.35), footnoteLook.blur);
}

} // namespace zoetra
