#pragma once

#include "app/views/stage/KeyboardMap.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QObject>
#include <QPointer>

#include <vector>

class QAction;
class QWidget;

namespace zoetra {

class EditorNavigation;
class LayerEdits;
class Playback;
class Selection;

/// The main window's keyboard map at work: one `QAction` per editing command
/// of `keyboardMap::commands()`, a shortcut of the window, acting on the model
/// as `keyboardMap::decide` says.
///
/// The focused widget has the first say over every key, as Qt gives it: before
/// the window's shortcuts see a key, its shortcut override is offered to the
/// window's focused widget, the one that gets the key, and that offer is
/// watched here. The focus is the window's own: back from a modal dialog, the
/// application may not count the window as active again while the window
/// still gets the keys, so the application's focus widget is not asked.
/// A command whose key the map passes on (a text field's typing and editing
/// keys, a picker's or a list's arrows and Return, any key while nothing is
/// selected) is disabled for that key, so the focused widget or
/// another of the window's shortcuts gets it.
/// A key the map acts on is kept from the focused widget, which is how Space
/// in an empty field, or on a focused card or button, still plays. Keys of other windows never reach these
/// shortcuts.
///
///   auto keys = std::make_unique<KeyboardShortcuts>(concerns, mainWindow);   // owned beside the window
class KeyboardShortcuts : public QObject {
    Q_OBJECT
public:
    /// The model's concerns the shortcuts act through.
    struct Concerns {
        const Selection& selection;
        Playback& playback;
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
    };

    /// Adds the commands to `window`, which must outlive it; deleting it takes the commands off the window.
    KeyboardShortcuts(const Concerns& concerns, QWidget& window);

    /// What the keys see now: the focused field and the selected layer.
    keyboardMap::Context context() const;
    /// The commands, in the order of `keyboardMap::commands()`.
    const std::vector<QAction*>& commands() const { return commands_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCommand(const keyboardMap::Command& command);
    /// Enables exactly the commands whose keys the map acts on now.
    void updateEnabled();
    void perform(const keyboardMap::Action& action);
    /// The selected layer when it has this id, else the layer the id names.
    LayerRef named(const std::string& layerId) const;

    Concerns concerns_;
    QPointer<QWidget> window_;
    std::vector<QAction*> commands_;
};

} // namespace zoetra
