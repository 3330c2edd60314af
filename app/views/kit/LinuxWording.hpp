#pragma once

#include <QString>

// The one place where the design's Mac wording becomes Linux wording: key
// symbols become key names as Linux desktops write them ("⇧⌘Z" → "Ctrl+Shift+Z"),
// and texts that name the Mac, the Finder, Terminal or System Settings get
// Linux words. Every other text stays exactly as the design writes it.
//
//   linuxWording::text("Undo the last change (⌘Z)")   // "Undo the last change (Ctrl+Z)"
//   linuxWording::text("Show in Finder")               // "Show in Folder"
namespace zoetra::linuxWording {

/// A shortcut written with the Mac's symbols, in Linux form: modifiers first
/// in the order Ctrl, Alt, Shift, then the key ("⌘↩" → "Ctrl+Return").
QString shortcut(const QString& macShortcut);

/// The text with each Mac phrase of the wording table replaced and each
/// parenthesised shortcut, "(⌘Z)", in Linux form.
QString text(const QString& macText);

} // namespace zoetra::linuxWording
