#pragma once

#include <QAccessibleObject>

namespace zoetra {

/// The application as screen readers see it: its children are the windows it
/// shows. Qt's own lists every top-level window, hidden ones too, among them
/// the never-shown offscreen window a web view draws through, which a reader
/// would then offer as a frame of the application.
class ShownWindowsApplication : public QAccessibleApplication {
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    /// Makes it the application's interface; before a screen reader first asks for it.
    static void install();

private:
    QList<QAccessibleInterface*> shownWindows() const;
};

} // namespace zoetra
