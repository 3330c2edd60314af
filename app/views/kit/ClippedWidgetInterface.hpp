#pragma once

#include <QAccessibleWidget>

namespace zoetra {

/// A widget as screen readers see it where its parents may cut it off, as a
/// scroll area's viewport cuts off the rows and fields scrolled out of it.
/// Qt's own interface reports every visible widget whole, wherever it lies, so
/// a row scrolled away reports itself showing at a point over another control.
/// Here its extents are the part that shows, a widget cut off whole is off
/// screen (neither showing nor visible to AT-SPI), and the children cut off
/// whole are left out of the widget's children; a child with Qt's own
/// interface, which reports itself whole, is left out once its middle is.
///
/// The view kit's own interfaces derive from it; every plain container (a
/// widget whose nearest Qt class is QWidget or QFrame) gets it from
/// `describeClippedContainers`, in place of Qt's plain interface.
class ClippedWidgetInterface : public QAccessibleWidget {
public:
    explicit ClippedWidgetInterface(QWidget* widget, QAccessible::Role role = QAccessible::Client);

    QRect rect() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    /// The part of `widget` its parents leave showing, in global coordinates;
    /// empty when they cut it off whole.
    static QRect shownRect(const QWidget& widget);

private:
    QList<QAccessibleInterface*> shownChildren() const;
};

/// Gives plain containers the interface above; once, before any window shows.
void describeClippedContainers();

} // namespace zoetra
