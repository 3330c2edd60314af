#include "app/views/kit/ShownWindowsApplication.hpp"

#include <QCoreApplication>

namespace zoetra {
namespace {

QAccessibleInterface* applicationInterface(const QString&, QObject* object)
{
    return object && object == QCoreApplication::instance() ? new ShownWindowsApplication : nullptr;
}

bool shows(const QAccessibleInterface& window)
{
    const QAccessible::State state = window.state();
    return !state.invisible && !state.offscreen;
}

} // namespace

QList<QAccessibleInterface*> ShownWindowsApplication::shownWindows() const
{
    QList<QAccessibleInterface*> shown;
    for (int index = 0, count = QAccessibleApplication::childCount(); index < count; ++index)
        if (QAccessibleInterface* window = QAccessibleApplication::child(index); window && shows(*window))
            shown.append(window);
    return shown;
}

int ShownWindowsApplication::childCount() const { return int(shownWindows().size()); }

QAccessibleInterface* ShownWindowsApplication::child(int index) const { return shownWindows().value(index); }

int ShownWindowsApplication::indexOfChild(const QAccessibleInterface* child) const
{
    return int(shownWindows().indexOf(const_cast<QAccessibleInterface*>(child)));
}

void ShownWindowsApplication::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(applicationInterface);
        return true;
    }();
    (void)installed;
}

} // namespace zoetra
