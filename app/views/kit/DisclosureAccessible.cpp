#include "app/views/kit/DisclosureAccessible.hpp"

#include "app/views/kit/ClippedWidgetInterface.hpp"

#include <QAbstractButton>

namespace zoetra {
namespace {

constexpr const char* disclosureProperty = "zoetraDisclosure";

class DisclosureInterface : public ClippedWidgetInterface {
public:
    explicit DisclosureInterface(QAbstractButton* button) : ClippedWidgetInterface(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return ClippedWidgetInterface::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ClippedWidgetInterface::state();
        state.expandable = true;
        state.expanded = button()->isChecked();
        state.collapsed = !button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + ClippedWidgetInterface::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            button()->click();
        else
            ClippedWidgetInterface::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* disclosureInterface(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button && button->property(disclosureProperty).toBool() ? new DisclosureInterface(button) : nullptr;
}

} // namespace

void describeAsDisclosure(QAbstractButton& button)
{
    static const bool installed = [] {
        QAccessible::installFactory(disclosureInterface);
        return true;
    }();
    (void)installed;
    button.setProperty(disclosureProperty, true);
    QObject::connect(&button, &QAbstractButton::toggled, &button, [&button] {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(&button, changed);
        QAccessible::updateAccessibility(&event);
    });
}

} // namespace zoetra
