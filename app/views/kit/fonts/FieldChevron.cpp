#include "app/views/kit/fonts/FieldChevron.hpp"

#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QLabel>

namespace zoetra {

QLabel* fieldChevron()
{
    auto* chevron = new QLabel;
    chevron->setPixmap(
        symbols::icon(QStringLiteral("chevron.up.chevron.down"), semantic::tertiaryText()).pixmap(8, 8));
    chevron->setFixedSize(8, 10);
    chevron->setContentsMargins(0, 1, 0, 1);
    chevron->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    return chevron;
}

} // namespace zoetra
