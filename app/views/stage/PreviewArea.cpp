#include "app/views/stage/PreviewArea.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SoftShadow.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/stage/ErrorCard.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace zoetra {
namespace {

constexpr int areaPadding = 20;
constexpr int cardPadding = 40;
constexpr double frameRadius = 8;

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = plainLabel(font, color, text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

PreviewArea::PreviewArea(QWidget* frame, QWidget* parent)
    : QWidget(parent), frame_(frame), card_(new ErrorCard(this)), spinner_(new Spinner(this)), empty_(new QWidget(this)),
      openStoryboard_(new QPushButton(QStringLiteral("Open Storyboard")))
{
    frame_->setParent(this);
    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(QStringLiteral("rectangle.split.3x1"), semantic::tertiaryText()).pixmap(30, 26));
    icon->setAlignment(Qt::AlignCenter);
    auto* stack = new QVBoxLayout(empty_);
    stack->setSpacing(10);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(icon);
    stack->addWidget(textLabel(QStringLiteral("No scenes yet"), brand::systemFont(15, QFont::DemiBold),
                               semantic::primaryText()));
    stack->addWidget(textLabel(QStringLiteral("Plan the video in the Storyboard first."), brand::systemFont(12),
                               semantic::secondaryText()));
    stack->addWidget(openStoryboard_, 0, Qt::AlignHCenter);
    connect(openStoryboard_, &QPushButton::clicked, this, &PreviewArea::openStoryboardRequested);
    setContent(content_);
}

void PreviewArea::setContent(stagePlan::Content content)
{
    using stagePlan::Content;
    content_ = content;
    frame_->setVisible(content == Content::preview);
    spinner_->setVisible(content == Content::spinner);
    empty_->setVisible(content == Content::empty);
    card_->setVisible(content == Content::loadError || (content == Content::preview && cardShown_));
    layOut();
    update();
}

void PreviewArea::setErrorCardShown(bool shown)
{
    cardShown_ = shown;
    setContent(content_);
}

void PreviewArea::setSceneSize(long long width, long long height)
{
    if (width == sceneWidth_ && height == sceneHeight_)
        return;
    sceneWidth_ = width;
    sceneHeight_ = height;
    layOut();
    update();
}

void PreviewArea::resizeEvent(QResizeEvent*) { layOut(); }

void PreviewArea::layOut()
{
    const QRectF available = QRectF(rect()).adjusted(areaPadding, areaPadding, -areaPadding, -areaPadding);
    frame_->setGeometry(stagePlan::fitted(available, sceneWidth_, sceneHeight_).toAlignedRect());
    frame_->lower();

    const QRect inner = available.toAlignedRect().adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    const int cardWidth = std::min(ErrorCard::maxWidth, std::max(inner.width(), 0));
    // The card's message block fits its text to the width, which sets the card's height.
    card_->resize(cardWidth, std::max(card_->height(), 1));
    card_->layout()->activate();
    const int cardHeight = card_->layout()->sizeHint().height();
    card_->setGeometry(QRect(rect().center() - QPoint(cardWidth / 2, cardHeight / 2), QSize(cardWidth, cardHeight)));
    card_->raise();

    const QSize spin = spinner_->sizeHint();
    spinner_->setGeometry(QRect(rect().center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
    const QSize state = empty_->sizeHint();
    empty_->setGeometry(QRect(rect().center() - QPoint(state.width() / 2, state.height() / 2), state));
}

void PreviewArea::paintEvent(QPaintEvent*)
{
    if (!frame_->isVisible())
        return;
    QPainter painter(this);
    paintSoftShadow(painter, frame_->geometry(), frameRadius, 0.08, 12, QPointF(0, 4));
}

void PreviewArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit tapped();
}

} // namespace zoetra
