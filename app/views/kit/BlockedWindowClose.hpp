#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

class QWidget;

namespace zoetra {

/// Lets the window manager's close reach a window that one of its own sheets
/// (a window-modal dialog) blocks. Qt drops that request while the window is
/// blocked, so its close button and the desktop's "Close" did nothing as long
/// as a sheet was up. This hears the request on X11 and closes the window as
/// its close button would: the window's `closeEvent` still has the last word.
/// A window blocked by another window's dialog stays as Qt leaves it.
///
///   new BlockedWindowClose(*mainWindow);   // lives as long as the window
class BlockedWindowClose : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit BlockedWindowClose(QWidget& window);
    ~BlockedWindowClose() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    /// Whether a dialog of `window_` itself blocks it now.
    bool blockedByItsOwnDialog() const;

    QWidget& window_;
    std::uint32_t protocols_ = 0;
    std::uint32_t deleteWindow_ = 0;
};

} // namespace zoetra
