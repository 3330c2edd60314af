#include "app/views/timeline/EmptyLayers.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {

EmptyLayers::EmptyLayers(QWidget* parent) : QWidget(parent)
{
    auto* symbol = new QLabel;
    symbol->setPixmap(symbols::icon(QStringLiteral("square.3.layers.3d"), semantic::tertiaryText()).pixmap(20, 20));
    QLabel* title = plainLabel(brand::systemFont(12, QFont::Medium), semantic::secondaryText(),
                               QStringLiteral("No layers yet"));
    QLabel* line = plainLabel(brand::systemFont(11), semantic::tertiaryText(),
                              QStringLiteral("Add text, an image or a shape \u2014 or ask the agent to create "
                                             "something that moves."));
    line->setWordWrap(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 18, 0, 18);
    stack->setSpacing(6);
    for (QLabel* item : {symbol, title, line}) {
        item->setAlignment(Qt::AlignHCenter);
        stack->addWidget(item);
    }
}

} // namespace zoetra
