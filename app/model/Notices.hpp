#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The failures of the world around the program that the window's error line
/// shows until the user dismisses them: the tool server's (it did not start,
/// or could not install its files into the project) and the desktop's (no code
/// editor, no file manager). A new failure of a kind replaces the one shown.
/// Beside them, what opening the project on screen left as it was: its agent
/// notes files that are links the program does not write through.
///
/// Confined to the main thread; a write that stores an equal value emits nothing.
class Notices : public QObject {
    Q_OBJECT

public:
    explicit Notices(QObject* parent = nullptr);

    const std::optional<std::string>& toolError() const { return toolError_; }
    /// What the desktop could not do, with what to install.
    const std::optional<std::string>& desktopError() const { return desktopError_; }
    /// The agent notes files of the open project left as they were, one line each.
    const std::optional<std::string>& notesNotice() const { return notesNotice_; }

    void reportToolFailure(std::string text);
    void reportDesktopFailure(std::string text);
    /// A project opened: its own lines (none when it has none) replace the last project's.
    void showNotesLeftAlone(const std::vector<std::string>& lines);
    /// The error line's close button: the failure it showed goes.
    void dismissToolError();
    void dismissDesktopError();
    void dismissNotesNotice();

signals:
    void toolErrorChanged();
    void desktopErrorChanged();
    void notesNoticeChanged();

private:
    void setToolError(std::optional<std::string> value);
    void setDesktopError(std::optional<std::string> value);
    void setNotesNotice(std::optional<std::string> value);

    std::optional<std::string> toolError_;
    std::optional<std::string> desktopError_;
    std::optional<std::string> notesNotice_;
};

} // namespace zoetra
