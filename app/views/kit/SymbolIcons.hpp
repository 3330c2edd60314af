#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

// The icon registry: the design names its icons by system symbol names
// ("sparkles", "chevron.up.chevron.down"); each maps to one icon of the Lucide
// set (ISC licence), compiled into the program from the locked npm package.
// The table lives in symbol-icons.tsv beside this file.
//
//   symbols::paint(painter, QRectF(8, 8, 16, 16), "cpu", brand::ink());
//   button->setIcon(symbols::icon("xmark", semantic::secondaryText()));
namespace zoetra::symbols {

/// True when the registry has an icon for the symbol name.
bool has(const QString& name);
/// Every symbol name of the registry, in table order.
QStringList names();
/// Draws the symbol's icon stretched into `box`, its lines in `color`; draws
/// nothing for an unknown name.
void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);
/// The symbol's icon in `color`, for menus and tool buttons; a null icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);

} // namespace zoetra::symbols
