/*
 * Builds the board's bare text fields and captioned cells, returned without a parent for the
 * caller to place in a layout.
 */
#include "app/views/artdirection/BoardFields.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DraftField.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace zoetra::boardFields {

DraftField* lineField(const QString& placeholder, const QFont& font)
{
    auto* field = new DraftField;
    field->setPlaceholderText(placeholder);
    field->setFont(font);
    field->setFrame(false);
    QPalette colours = field->palette();
    // QLineEdit paints its background with the Base role, so a transparent one lets the card
    // behind show through.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, semantic::primaryText());
    colours.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    field->setPalette(colours);
    field->setTextMargins(0, 0, 0, 0);
    return field;
}

QWidget* captioned(const QString& caption, QWidget* control)
{
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(plainLabel(brand::systemFont(10.5, QFont::Medium), semantic::secondaryText(), caption));
    // Adding the control to the layout makes the cell its parent, so the control is deleted along
    // with the cell.
    column->addWidget(control);
    return cell;
}

} // namespace zoetra::boardFields
