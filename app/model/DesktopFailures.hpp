#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the window says when the desktop could not do what was asked of it:
// no file manager to show a folder, no code editor to open the project. Each
// text names what to install or set.
namespace zoetra::desktopFailures {

/// "Show in Folder" found nothing that shows folders.
inline constexpr std::string_view noFileManager =
    "No file manager could show the folder. Install one (for example with \"sudo apt install nautilus\") "
    "and xdg-utils, or run Reelcraft in a desktop session that has one.";

/// "Open in Editor" found no code editor, and nothing that shows folders either.
inline constexpr std::string_view noEditor =
    "No code editor was found, and no file manager could show the folder. Install Cursor, Visual Studio Code or "
    "Zed so that its command (cursor, code or zed) is on the PATH your login shell sets.";

/// The code editor found on the PATH did not start.
inline std::string editorDidNotStart(const std::filesystem::path& editor)
{
    return "The code editor " + editor.string() +
           " could not start. Reinstall it, or put a working cursor, code or zed command on your PATH.";
}

} // namespace zoetra::desktopFailures
