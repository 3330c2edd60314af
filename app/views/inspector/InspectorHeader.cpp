#include "app/views/inspector/InspectorHeader.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zoetra {
namespace {

QFont headerTitleFont() { return brand::systemFont(13.5, QFont::DemiBold); }

} // namespace

InspectorHeader::InspectorHeader(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout)
{
    // The divider takes the last of the 12 points below the row.
    row_->setContentsMargins(14, 12, 14, 11);
    row_->setSpacing(10);
    QFrame* divider = separatorLine(QFrame::HLine);
    divider->setFixedHeight(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row_);
    column->addWidget(divider);
}

QLineEdit* InspectorHeader::nameField(const QString& placeholder)
{
    auto* field = Field::plain(new QLineEdit);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(headerTitleFont());
    return field;
}

QLabel* InspectorHeader::title() { return plainLabel(headerTitleFont(), semantic::primaryText()); }

QLabel* InspectorHeader::subtitle() { return plainLabel(brand::systemFont(11), semantic::secondaryText()); }

} // namespace zoetra
