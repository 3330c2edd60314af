#pragma once

#include <QObject>

class QWidget;

namespace zoetra {

/// Keeps a sheet from opening with a text field focused, although its first
/// field would take the focus: when the sheet is first shown, and once more
/// when its window first becomes active, a text field holding the focus
/// loses it on the next turn of the event loop. Other focused controls are
/// left alone.
///
///   new NoInitialTextFocus(sheetContent);
class NoInitialTextFocus : public QObject {
    Q_OBJECT
public:
    explicit NoInitialTextFocus(QWidget* content);

    /// True for the widgets that take typed text.
    static bool isTextField(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearSoon();
    void watchWindow();

    QWidget* content_;
    QObject* window_ = nullptr;
    bool shown_ = false;
};

} // namespace zoetra
