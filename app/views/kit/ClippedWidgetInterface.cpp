#include "app/views/kit/ClippedWidgetInterface.hpp"

#include <QWidget>

namespace zoetra {
namespace {

QRect globalRect(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

/// A visible widget whose parents leave nothing of it showing; or, for one
/// with Qt's own interface, which reports the widget whole, nothing of its
/// middle, where a reader would click it.
bool cutOff(QAccessibleInterface& face)
{
    const auto* widget = qobject_cast<const QWidget*>(face.object());
    if (!widget || !widget->isVisible())
        return false;
    const QRect shown = ClippedWidgetInterface::shownRect(*widget);
    if (dynamic_cast<ClippedWidgetInterface*>(&face))
        return shown.isEmpty();
    return !shown.contains(globalRect(*widget).center());
}

/// Qt asks the installed factories class by class, from the widget's own class
/// up; answering only for the plain classes themselves leaves every widget with
/// an interface of its own (a button, a field, a kit widget) to its own factory.
QAccessibleInterface* plainContainerInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QWidget"))
        return new ClippedWidgetInterface(widget);
    if (className == QLatin1String("QFrame"))
        return new ClippedWidgetInterface(widget, QAccessible::Border);
    return nullptr;
}

} // namespace

ClippedWidgetInterface::ClippedWidgetInterface(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QRect ClippedWidgetInterface::shownRect(const QWidget& widget)
{
    QRect shown = globalRect(widget);
    for (const QWidget* inside = &widget; !inside->isWindow() && inside->parentWidget();) {
        inside = inside->parentWidget();
        shown &= globalRect(*inside);
    }
    return shown;
}

QRect ClippedWidgetInterface::rect() const
{
    if (!widget()->isVisible())
        return QAccessibleWidget::rect();
    const QRect shown = shownRect(*widget());
    return shown.isEmpty() ? QRect() : shown;
}

QAccessible::State ClippedWidgetInterface::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (!state.invisible && shownRect(*widget()).isEmpty())
        state.offscreen = true;
    return state;
}

QList<QAccessibleInterface*> ClippedWidgetInterface::shownChildren() const
{
    QList<QAccessibleInterface*> shown;
    for (int index = 0, count = QAccessibleWidget::childCount(); index < count; ++index)
        if (QAccessibleInterface* face = QAccessibleWidget::child(index); face && !cutOff(*face))
            shown.append(face);
    return shown;
}

int ClippedWidgetInterface::childCount() const { return int(shownChildren().size()); }

QAccessibleInterface* ClippedWidgetInterface::child(int index) const { return shownChildren().value(index); }

int ClippedWidgetInterface::indexOfChild(const QAccessibleInterface* child) const
{
    return int(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
}

void describeClippedContainers()
{
    static const bool installed = [] {
        QAccessible::installFactory(plainContainerInterface);
        return true;
    }();
    (void)installed;
}

} // namespace zoetra
