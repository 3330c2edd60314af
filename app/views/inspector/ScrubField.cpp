#include "app/views/inspector/ScrubField.hpp"

#include "app/views/inspector/CommitLine.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QMouseEvent>

#include <cmath>

namespace zoetra {
namespace {

constexpr int scrubHandleMinimumWidth = 12;
constexpr int scrubSymbolSide = 11;

QFont scrubLabelFont() { return brand::systemFont(10.5, QFont::Medium); }

} // namespace

ScrubHandle::ScrubHandle(const QString& label, const QString& symbol, QWidget* parent) : QLabel(parent)
{
    if (!symbol.isEmpty()) {
        setPixmap(symbols::icon(symbol, semantic::tertiaryText()).pixmap(scrubSymbolSide, scrubSymbolSide));
    } else {
        setTextFormat(Qt::PlainText);
        setFont(scrubLabelFont());
        QPalette ink = palette();
        ink.setColor(QPalette::WindowText, semantic::tertiaryText());
        setPalette(ink);
        setText(label);
    }
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumWidth(scrubHandleMinimumWidth);
    setCursor(Qt::SizeHorCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ScrubHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position();
}

void ScrubHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_)
        return;
    const QPointF moved = event->position() - *pressedAt_;
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < 1)
        return;
    dragging_ = true;
    emit dragged(moved.x(), event->modifiers().testFlag(Qt::ShiftModifier));
}

void ScrubHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool ended = dragging_;
    pressedAt_.reset();
    dragging_ = false;
    if (ended)
        emit dragEnded();
}

ScrubField::ScrubField(Setup setup, double value, Set set, QWidget* parent)
    : Field(lineHeight, parent), setup_(std::move(setup)), value_(value), set_(std::move(set)),
      handle_(new ScrubHandle(setup_.label, setup_.symbol)), number_(new CommitLine(brand::systemFont(11.5)))
{
    row()->setSpacing(5);
    row()->addWidget(handle_);
    row()->addWidget(number_, 1);
    // A symbol is a picture, not a name: a field without a label is named by its caption.
    if (!setup_.label.isEmpty())
        number_->setAccessibleName(setup_.label);
    connect(handle_, &ScrubHandle::dragged, this, &ScrubField::scrub);
    connect(handle_, &ScrubHandle::dragEnded, this, [this] { dragStart_.reset(); });
    connect(number_, &CommitLine::commitRequested, this, &ScrubField::commit);
    number_->setText(formatted(value_));
}

void ScrubField::setValue(double value)
{
    value_ = value;
    number_->showUnlessTyping(formatted(value));
}

void ScrubField::scrub(double dx, bool shift)
{
    if (!dragStart_)
        dragStart_ = value_;
    if (const std::optional<double> value = scrubNumbers::scrubbed(*dragStart_, dx, shift, setup_.step, setup_.range))
        set_(*value);
}

void ScrubField::commit()
{
    if (const std::optional<double> value =
            scrubNumbers::committed(number_->text().toStdString(), setup_.style, setup_.range))
        set_(*value);
    else
        number_->setText(formatted(value_));
}

QString ScrubField::formatted(double value) const
{
    return QString::fromStdString(scrubNumbers::format(value, setup_.style, setup_.step));
}

} // namespace zoetra
