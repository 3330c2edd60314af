#include "app/views/kit/AccessibleRole.hpp"

#include "app/views/kit/ClippedWidgetInterface.hpp"

#include <QWidget>

namespace zoetra::accessibleRole {
namespace {

constexpr const char* roleProperty = "zoetraAccessibleRole";
constexpr const char* checkedProperty = "zoetraAccessibleChecked";

/// A widget with the role given here, checked or not when it was told so.
class RoleInterface : public ClippedWidgetInterface {
public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : ClippedWidgetInterface(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = ClippedWidgetInterface::state();
        const QVariant checked = widget()->property(checkedProperty);
        if (checked.isValid()) {
            state.checkable = true;
            state.checked = checked.toBool();
        }
        return state;
    }
};

/// Qt asks each installed factory for every object's interface; this one
/// answers only for widgets given a role here.
QAccessibleInterface* interfaceWithRole(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleInterface(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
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

void setChecked(QWidget& widget, bool checked)
{
    if (widget.property(checkedProperty) == QVariant(checked))
        return;
    widget.setProperty(checkedProperty, checked);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace zoetra::accessibleRole
