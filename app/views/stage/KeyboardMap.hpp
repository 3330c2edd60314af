#pragma once

#include <QPointF>

#include <optional>
#include <string>
#include <vector>

// The main window's keys for the canvas and playback, as one decision from the
// key, its modifiers, the keyboard focus and the model's state to an action.
// Ctrl stands for the Mac's Command, Backspace for its Delete and Delete for
// its Forward Delete.
namespace zoetra::keyboardMap {

/// Where the typing goes.
enum class Focus {
    none,      ///< no editable text field has the keyboard focus
    emptyText, ///< an editable field has it and holds no text
    text,      ///< an editable field has it and holds text
    control,   ///< another control has it (a picker, list, row or button): its arrows and Return stay its own
};

/// The selected layer as the keys see it.
struct SelectedLayer {
    std::string id;
    /// Its position in video units; none when the scene does not have it.
    std::optional<QPointF> position;
    bool locked = false;
    bool hasTextParam = false;
};

struct Context {
    Focus focus = Focus::none;
    std::optional<SelectedLayer> layer;
    bool isPlaying = false;
};

struct Action {
    enum class Kind {
        pass,           ///< the key goes on to its widget
        swallow,        ///< the key goes nowhere, nothing changes
        undo,
        redo,
        clearSelection, ///< no layer, no box, no inline edit
        move,           ///< the layer to `to`
        reselect,       ///< select the layer again (the keyboard focus returns to the canvas)
        editText,       ///< reselect, pause and open the inline text editor
        duplicate,
        remove,
        play,
        pause,
    };
    Kind kind = Kind::pass;
    std::string layer{};
    QPointF to{};
    friend bool operator==(const Action&, const Action&) = default;
};

/// `key` is a Qt::Key, `modifiers` Qt::KeyboardModifiers.
Action decide(int key, int modifiers, const Context& context);

/// One of the window's editing commands: every key combination that the map
/// acts on belongs to exactly one, and all of a command's combinations mean
/// what its first one means (so the command acts by deciding that one).
struct Command {
    const char* title;
    /// Each a Qt::Key or'ed with Qt::KeyboardModifiers; the first stands for them all.
    std::vector<int> combinations;
};

/// The commands in a fixed order: undo, redo, deselect, the moves by one and
/// by ten, text editing, duplicate, delete, and play or pause.
const std::vector<Command>& commands();

/// The index in `commands()` of the command that `key` with `modifiers`
/// belongs to (the keypad's modifier aside), or none.
std::optional<std::size_t> commandFor(int key, int modifiers);

} // namespace zoetra::keyboardMap
