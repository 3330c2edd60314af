#pragma once

#include <QAccessible>

class QWidget;

namespace zoetra::accessibleRole {

/// Gives a custom-painted widget the role screen readers announce it by (a
/// list item, a button, a tab list); without one Qt calls every plain widget
/// a client area. Set it before anything asks for the widget's accessible
/// interface, that is in the widget's constructor.
void set(QWidget& widget, QAccessible::Role role);

/// Tells screen readers that such a widget (a card chosen among others) is
/// checked or not; a widget never told has no checked state at all.
void setChecked(QWidget& widget, bool checked);

} // namespace zoetra::accessibleRole
