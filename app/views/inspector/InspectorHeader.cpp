#include "app/views/inspector/InspectorHeader.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace zoetra {
namespace {

QFont headerTitleFont() { return brand::systemFont(13.5, QFont::DemiBold); }

} // namespace

InspectorHeader::InspectorHeader(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(14, 12, 14, 12);
    row_->setSpacing(10);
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

void InspectorHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), semantic::separator());
}

} // namespace zoetra
