/*
 * Builds the capsule once, with its icon, name and remove button in one row, and recolours it for
 * each layer it is given. The constructor leaves the fill transparent and the labels empty, so
 * nothing names a layer until setLayer has run. The remove button changes nothing here: its click
 * is passed on as removeRequested, and the listener decides what to clear.
 */
#include "app/views/chat/LayerChip.hpp"

#include "app/views/chat/ComposerPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/LayerStyle.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {

LayerChip::LayerChip(QWidget* parent)
    : Card({.fill = Qt::transparent, .capsule = true}, parent), icon_(new QLabel), name_(new QLabel),
      remove_(new IconButton(QStringLiteral("xmark"), QStringLiteral("Remove")))
{
    setToolTip(QStringLiteral("Your message is about this layer"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // With the default automatic format, a layer name that looks like markup would be drawn as
    // rich text.
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(brand::systemFont(11, QFont::Medium));
    remove_->setSymbolSize(8);
    remove_->setSide(12);
    connect(remove_, &IconButton::clicked, this, &LayerChip::removeRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(5);
    row->addWidget(icon_);
    row->addWidget(name_);
    row->addWidget(remove_);
}

void LayerChip::setLayer(const std::string& name, const std::string& type)
{
    symbol_ = QString::fromStdString(composerPlan::chipSymbol(type));
    color_ = layerStyle::color(type);
    icon_->setPixmap(symbols::icon(symbol_, color_).pixmap(10, 10));
    name_->setText(QString::fromStdString(name));
    QPalette palette = name_->palette();
    palette.setColor(QPalette::WindowText, color_);
    name_->setPalette(palette);
    setLook({.fill = brand::withOpacity(color_, 0.12), .capsule = true});
}

// Read back from the label, which holds the chip's only copy of the name.
QString LayerChip::name() const { return name_->text(); }

} // namespace zoetra
