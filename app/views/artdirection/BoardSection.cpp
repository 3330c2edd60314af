/*
 * Lays out a heading row over a content widget that the caller supplies.
 */
#include "app/views/artdirection/BoardSection.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Eyebrow.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {

BoardSection::BoardSection(const QString& title, const QString& hint, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    auto* eyebrow = new Eyebrow(title, brand::ink());
    // Changes only the text role of a copied palette, so the title takes the primary text colour
    // while the eyebrow was built with ink.
    QPalette text = eyebrow->palette();
    text.setColor(QPalette::WindowText, semantic::primaryText());
    eyebrow->setPalette(text);
    heading->addWidget(eyebrow, 0, Qt::AlignVCenter);
    heading->addWidget(plainLabel(brand::systemFont(12), semantic::secondaryText(), hint), 0, Qt::AlignVCenter);
    // Takes the spare width, which keeps the title and hint together at the left.
    heading->addStretch(1);
    column->addLayout(heading);
    // The layout makes the section the content's parent, so content_ needs no deletion of its own.
    column->addWidget(content_);
}

} // namespace zoetra
