#pragma once

#include <QObject>

#include <optional>
#include <string>

namespace zoetra {

/// The failures of the world around the program that the window's error line
/// shows until the user dismisses them: the tool server's (it did not start,
/// or could not install its files into the project) and the desktop's (no code
/// editor, no file manager). A new failure of a kind replaces the one shown.
///
/// Confined to the main thread; a write that stores an equal value emits nothing.
class Notices : public QObject {
    Q_OBJECT

public:
    explicit Notices(QObject* parent = nullptr);

    const std::optional<std::string>& toolError() const { return toolError_; }
    /// What the desktop could not do, with what to install.
    const std::optional<std::string>& desktopError() const { return desktopError_; }

    void reportToolFailure(std::string text);
    void reportDesktopFailure(std::string text);
    /// The error line's close button: the failure it showed goes.
    void dismissToolError();
    void dismissDesktopError();

signals:
    void toolErrorChanged();
    void desktopErrorChanged();

private:
    void setToolError(std::optional<std::string> value);
    void setDesktopError(std::optional<std::string> value);

    std::optional<std::string> toolError_;
    std::optional<std::string> desktopError_;
};

} // namespace zoetra
