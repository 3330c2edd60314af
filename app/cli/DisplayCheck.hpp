#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <optional>
#include <string>

// Whether the application's window can open at all: Qt aborts the process when
// its platform finds no display, so the program asks first.
namespace zoetra::DisplayCheck {

/// Why no window can open with these arguments (Qt's own "-platform" among them)
/// under this environment, as the text after "no display: "; none when one can.
/// A platform that needs no display server (offscreen, minimal, vnc, eglfs,
/// linuxfb, …) always can; "xcb" needs DISPLAY and "wayland" WAYLAND_DISPLAY;
/// without a chosen platform either will do.
std::optional<std::string> missingDisplay(const QStringList& arguments, const QProcessEnvironment& environment);

} // namespace zoetra::DisplayCheck
