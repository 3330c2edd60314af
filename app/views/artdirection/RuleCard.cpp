/*
 * Stacks a titled header over one text field and passes the field's edits on as its own signal.
 * setText goes through setValue, which reports nothing, so a model change does not come back as an
 * edit.
 */
#include "app/views/artdirection/RuleCard.hpp"

#include "app/views/artdirection/GrowingTextField.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {

RuleCard::RuleCard(const QString& title, const QString& symbol, const QString& placeholder, QWidget* parent)
    : BoardCard(parent), field_(new GrowingTextField(placeholder, brand::systemFont(13), 4, 14))
{
    // The visible title is a separate label, so the field is given its name for assistive tools.
    field_->setAccessibleName(title);
    setMinimumHeight(minimumHeight);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(new BrandTile(symbol, 26));
    header->addWidget(plainLabel(brand::systemFont(13.5, QFont::DemiBold), semantic::primaryText(), title));
    header->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(field_);
    // Takes up the height left over when the contents need less than the card has, keeping them at
    // the top.
    column->addStretch(1);
    connect(field_, &GrowingTextField::edited, this, &RuleCard::textEdited);
}

void RuleCard::setText(const QString& text) { field_->setValue(text); }

} // namespace zoetra
