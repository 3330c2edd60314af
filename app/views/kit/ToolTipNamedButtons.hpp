#pragma once

namespace zoetra {

/// Names every button that shows only a symbol by its tooltip for screen
/// readers: Qt names a button by its text alone, so a symbol button with a
/// tooltip would be announced as an unnamed button. A name set on the button
/// itself still wins. Installed once by the application, before any window
/// is made; calling it again changes nothing.
void nameSymbolButtonsByToolTip();

} // namespace zoetra
