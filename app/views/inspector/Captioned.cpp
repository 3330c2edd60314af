#include "app/views/inspector/Captioned.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {

Captioned::Captioned(const QString& caption, QWidget* content, QWidget* parent) : QWidget(parent), content_(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* label = plainLabel(brand::systemFont(10), semantic::secondaryText(), caption);
    // One line that never widens the column it sits in.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(label);
    column->addWidget(content_);
}

} // namespace zoetra
