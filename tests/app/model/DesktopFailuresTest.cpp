/*
 * Pins the exact wording of the messages for a missing file manager, a missing editor and an
 * editor that fails to start, since the text itself tells the user what to install or set.
 */
#include "app/model/DesktopFailures.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(DesktopFailures, eachTextNamesWhatToInstallOrSet)
{
    EXPECT_EQ(desktopFailures::noFileManager,
              "No file manager could show the folder. Install one (for example with \"sudo apt install nautilus\") "
              "and xdg-utils, or run Reelcraft in a desktop session that has one.");
    EXPECT_EQ(desktopFailures::noEditor,
              "No code editor was found, and no file manager could show the folder. Install Cursor, Visual Studio "
              "Code or Zed so that its command (cursor, code or zed) is on the PATH your login shell sets.");
    // Built from the editor's path, so the user can see which command failed.
    EXPECT_EQ(desktopFailures::editorDidNotStart("/opt/bin/code"),
              "The code editor /opt/bin/code could not start. Reinstall it, or put a working cursor, code or zed "
              "command on your PATH.");
}

} // namespace
} // namespace zoetra
