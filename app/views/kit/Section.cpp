#include "app/views/kit/Section.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {

Section::Section(const QString& title, QWidget* content, Look look, QWidget* parent)
    : QWidget(parent), title_(plainLabel(brand::systemFont(look.titleSize, QFont::DemiBold), semantic::primaryText(), title)),
      content_(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look.gap);
    column->addWidget(title_);
    column->addWidget(content_);
}

} // namespace zoetra
