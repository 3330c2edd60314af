#include "app/views/storyboard/BoardButtons.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

namespace zoetra::boardButtons {

QPushButton* prominent(const QString& title, const QString& symbol, bool large)
{
    auto* button = new QPushButton(title);
    if (!symbol.isEmpty())
        button->setIcon(symbols::icon(symbol, Qt::white));
    button->setFont(brand::systemFont(large ? 13 : 12, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    const QColor accent = semantic::accent();
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 6px; padding: %2px %3px; }"
                                         "QPushButton:pressed { background: %4; }"
                                         "QPushButton:disabled { background: %5; color: rgba(255, 255, 255, 200); }")
                              .arg(accent.name())
                              .arg(large ? 7 : 4)
                              .arg(large ? 16 : 10)
                              .arg(accent.darker(115).name())
                              .arg(QColor::fromRgb(accent.red(), accent.green(), accent.blue(), 100).name(QColor::HexArgb)));
    return button;
}

} // namespace zoetra::boardButtons
