#pragma once

#include <QAccessible>

class QWidget;

namespace zoetra::accessibleRole {

/// Gives a custom-painted widget the role screen readers announce it by (a
/// list item, a button, a tab list); without one Qt calls every plain widget
/// a client area. Set it before anything asks for the widget's accessible
/// interface, that is in the widget's constructor.
void set(QWidget& widget, QAccessible::Role role);

} // namespace zoetra::accessibleRole
