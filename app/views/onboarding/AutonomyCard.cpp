/*
 * Draws one autonomy preset as a card that behaves like a radio button. Title and text are read
 * from the permissions plan once, in the constructor; after that setHighlighted moves the card's
 * selection, the state told to assistive tools and the mark together. A click, from the mouse or
 * through the keyboard stop, just emits clicked(): the card doesn't highlight itself, so the
 * listener has to call setHighlighted.
 */
#include "app/views/onboarding/AutonomyCard.hpp"

#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zoetra {
namespace {

CardLook autonomyCardLook()
{
    return {.fill = brand::inkRaised(),
            .radius = 11,
            .border = brand::withOpacity(Qt::white, 0.10),
            .ring = brand::lime()};
}

} // namespace

AutonomyCard::AutonomyCard(permissionsPlan::Autonomy autonomy, QWidget* parent)
    : Card(autonomyCardLook(), parent), autonomy_(autonomy), mark_(new QLabel)
{
    const auto card = permissionsPlan::card(autonomy);
    setCursor(Qt::PointingHandCursor);
    (new KeyboardStop(*this, QAccessible::RadioButton, [this] { emit clicked(); }))->setCornerRadius(11);
    setAccessibleName(QString::fromUtf8(card.title));
    setAccessibleDescription(QString::fromUtf8(card.text));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(5);
    auto* titleLine = new QHBoxLayout;
    titleLine->addWidget(
        plainLabel(brand::systemFont(12.5, QFont::DemiBold), Qt::white, QString::fromUtf8(card.title)));
    titleLine->addStretch();
    titleLine->addWidget(mark_);
    column->addLayout(titleLine);
    auto* text = plainLabel(brand::systemFont(11), brand::withOpacity(Qt::white, 0.5), QString::fromUtf8(card.text));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    // Gives the mark its first picture and the radio role its unchecked state; without it the
    // label would stay empty until a caller highlights the card.
    setHighlighted(false);
}

void AutonomyCard::setHighlighted(bool highlighted)
{
    setSelected(highlighted);
    accessibleRole::setChecked(*this, highlighted);
    const QIcon icon = highlighted ? symbols::icon(QStringLiteral("checkmark.circle.fill"), brand::lime())
                                   : symbols::icon(QStringLiteral("circle"), brand::withOpacity(Qt::white, 0.25));
    mark_->setPixmap(icon.pixmap(QSize(14, 14)));
}

void AutonomyCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the card before the release doesn't count, as with an ordinary
    // push button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace zoetra
