#include "app/views/kit/AccessibleRole.hpp"

#include <QAccessibleWidget>
#include <QWidget>

namespace zoetra::accessibleRole {
namespace {

constexpr const char* roleProperty = "zoetraAccessibleRole";

/// Qt asks each installed factory for every object's interface; this one
/// answers only for widgets given a role here.
QAccessibleInterface* interfaceWithRole(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void set(QWidget& widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceWithRole);
        return true;
    }();
    (void)installed;
    widget.setProperty(roleProperty, static_cast<int>(role));
}

} // namespace zoetra::accessibleRole
