#pragma once

#include <QCoro/QCoroTask>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zoetra {

/// What the model asks of the desktop and of the application's windows: the
/// windows' widgets in the program, a recording stand-in in tests. Used on the
/// main thread.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    /// Ends any text editing in the active window (the window takes the focus
    /// from its field); nothing without an active window.
    virtual void endTextEditing() = 0;
    /// Puts `text` on the clipboard as plain text, replacing what was there.
    virtual void copyText(const std::string& text) = 0;
    /// Asks for the user's attention (the task bar entry flashes) while the
    /// application is not the active one.
    virtual void requestAttention() = 0;
    /// Shows `target` selected in the file manager (its folder opened when the
    /// file manager cannot select). Resolves to false when nothing on the
    /// desktop could show it.
    virtual QCoro::Task<bool> revealInFileManager(std::filesystem::path target) = 0;
    /// Starts a program the user keeps working in (a code editor) as a
    /// process of its own, with an argument list; returns whether it started.
    virtual bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& environment) = 0;
};

} // namespace zoetra
