#include "app/views/artdirection/SwatchCard.hpp"

#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/artdirection/RemoveButton.hpp"
#include "app/views/artdirection/SwatchCardPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/ColorWell.hpp"
#include "app/views/kit/DraftField.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/WrappedLines.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int swatchPadding = 8;
constexpr int swatchChipHeight = 104;
constexpr int swatchFieldsInset = 4;
constexpr int swatchUsageMaxLines = 3;
constexpr int swatchFieldsTop = 10;
constexpr int swatchFieldSpacing = 3;
constexpr int leastCardHeight = 196;

QFont nameFont() { return brand::systemFont(13, QFont::DemiBold); }
QFont hexFont() { return brand::monospacedFont(11.5); }
QFont usageFont() { return brand::systemFont(11); }

/// A single-line field exactly one line of its font high.
int lineFieldHeight(const QFont& font) { return QFontMetrics(font).height() + 2; }
int usageHeight(int lines) { return lines * QFontMetrics(usageFont()).lineSpacing() + 4; }

/// Plain fields draw no border or background of their own.
void makeSwatchFieldPlain(QWidget& field, const QFont& font, const QColor& text)
{
    field.setFont(font);
    field.setAutoFillBackground(false);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    field.setPalette(palette);
}

} // namespace

SwatchCard::SwatchCard(const ArtDirection::Swatch& swatch, QWidget* parent) : QWidget(parent), swatch_(swatch)
{
    setFixedHeight(cardHeight());
    setMinimumWidth(120);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(swatchPadding + swatchFieldsInset, swatchPadding + swatchChipHeight + swatchFieldsTop,
                               swatchPadding + swatchFieldsInset, swatchPadding);
    column->setSpacing(swatchFieldSpacing);

    nameField_ = new DraftField;
    nameField_->setFrame(false);
    nameField_->setPlaceholderText(QStringLiteral("Name"));
    nameField_->setAccessibleName(QStringLiteral("Colour name"));
    makeSwatchFieldPlain(*nameField_, nameFont(), semantic::primaryText());
    nameField_->setFixedHeight(lineFieldHeight(nameFont()));
    column->addWidget(nameField_);

    hexField_ = new QLineEdit;
    hexField_->setFrame(false);
    hexField_->setPlaceholderText(QStringLiteral("#000000"));
    hexField_->setAccessibleName(QStringLiteral("Hex colour"));
    makeSwatchFieldPlain(*hexField_, hexFont(), semantic::secondaryText());
    hexField_->setFixedHeight(lineFieldHeight(hexFont()));
    column->addWidget(hexField_);

    usageField_ = new QPlainTextEdit;
    usageField_->setFrameShape(QFrame::NoFrame);
    usageField_->setPlaceholderText(QStringLiteral("What it's for"));
    usageField_->setAccessibleName(QStringLiteral("What it's for"));
    usageField_->setTabChangesFocus(true);
    usageField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    usageField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    usageField_->document()->setDocumentMargin(0);
    usageField_->viewport()->setAutoFillBackground(false);
    makeSwatchFieldPlain(*usageField_, usageFont(), semantic::secondaryText());
    column->addWidget(usageField_);
    column->addStretch(1);

    well_ = new ColorWell(colorText::color(QString::fromStdString(swatch_.hex)), this);
    remove_ = makeRemoveButton(this);
    setReveal(0);

    fade_ = new QVariantAnimation(this);
    fade_->setDuration(150);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setReveal(value.toDouble()); });

    connect(nameField_, &DraftField::draftEdited, this, [this](const QString& name) {
        ArtDirection::Swatch edited = swatch_;
        edited.name = name.toStdString();
        edit(edited);
    });
    usageField_->installEventFilter(this);
    connect(usageField_, &QPlainTextEdit::textChanged, this, [this] {
        fitUsageHeight();
        const std::string usage = usageField_->toPlainText().toStdString();
        if (usage == swatch_.usage)
            return;
        ArtDirection::Swatch edited = swatch_;
        edited.usage = usage;
        edit(edited);
    });
    connect(hexField_, &QLineEdit::returnPressed, this, &SwatchCard::commitHex);
    connect(well_, &ColorWell::colorPicked, this, [this](const QColor& picked) {
        ArtDirection::Swatch edited = swatch_;
        edited.hex = colorText::hex(picked).toStdString();
        edit(edited);
    });
    connect(remove_, &IconButton::clicked, this, &SwatchCard::removeRequested);

    ArtDirection::Swatch shown = swatch_;
    swatch_.hex.clear(); // so that the draft is set below
    setSwatch(shown);
}

QLineEdit& SwatchCard::nameField() const { return *nameField_; }

void SwatchCard::setSwatch(const ArtDirection::Swatch& swatch)
{
    const bool hexChanged = swatch.hex != swatch_.hex;
    swatch_ = swatch;
    nameField_->setValue(QString::fromStdString(swatch_.name));
    const QString usage = QString::fromStdString(swatch_.usage);
    if (usageField_->toPlainText() != usage && !usageField_->hasFocus())
        usageField_->setPlainText(usage);
    if (hexChanged) {
        hexField_->setText(QString::fromStdString(swatchCard::shownHex(swatch_.hex)));
        well_->setColor(colorText::color(QString::fromStdString(swatch_.hex)));
        update();
    }
    fitUsageHeight();
}

void SwatchCard::commitHex()
{
    const swatchCard::HexCommit commit = swatchCard::commitHex(hexField_->text().toStdString(), swatch_.hex);
    hexField_->setText(QString::fromStdString(commit.draft));
    if (!commit.store)
        return;
    ArtDirection::Swatch edited = swatch_;
    edited.hex = *commit.store;
    edit(edited);
}

void SwatchCard::edit(ArtDirection::Swatch swatch)
{
    if (swatch == swatch_)
        return;
    emit swatchEdited(swatch);
}

QRectF SwatchCard::chipBox() const
{
    return {double(swatchPadding), double(swatchPadding), double(width() - 2 * swatchPadding), double(swatchChipHeight)};
}

void SwatchCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Card::paint(painter, rect(), BoardCard::look());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chip = chipBox();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorText::color(QString::fromStdString(swatch_.hex)));
    painter.drawRoundedRect(chip, 9, 9);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.08), 1));
    painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
}

void SwatchCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChipControls();
}

void SwatchCard::placeChipControls()
{
    const QRect chip = chipBox().toRect();
    well_->move(chip.right() + 1 - 8 - well_->width(), chip.bottom() + 1 - 8 - well_->height());
    remove_->move(chip.right() + 1 - 6 - remove_->width(), chip.top() + 6);
    remove_->raise();
}

void SwatchCard::fitUsageHeight()
{
    // The lines the usage wraps into at the field's present width, as the field wraps it.
    const auto lines = static_cast<int>(wrappedLines(usageField_->toPlainText(), usageField_->font(),
                                                     std::max(1, usageField_->contentsRect().width()),
                                                     usageField_->document()->defaultTextOption())
                                            .size());
    usageField_->setFixedHeight(usageHeight(std::clamp(lines, 1, swatchUsageMaxLines)));
}

bool SwatchCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == usageField_ && event->type() == QEvent::Resize)
        fitUsageHeight();
    return QWidget::eventFilter(watched, event);
}

int SwatchCard::cardHeight()
{
    const int fields = lineFieldHeight(nameFont()) + lineFieldHeight(hexFont()) + usageHeight(swatchUsageMaxLines) +
                       2 * swatchFieldSpacing;
    return std::max(leastCardHeight, 2 * swatchPadding + swatchChipHeight + swatchFieldsTop + fields);
}

void SwatchCard::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void SwatchCard::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void SwatchCard::setHovering(bool hovering)
{
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    if (!hovering_)
        commitHex();
    motion::run(*fade_, reveal_, hovering_ ? 1.0 : 0.0, this);
}

void SwatchCard::setReveal(double reveal)
{
    reveal_ = reveal;
    well_->setOpacity(reveal_);
    remove_->setOpacity(reveal_);
}

} // namespace zoetra
