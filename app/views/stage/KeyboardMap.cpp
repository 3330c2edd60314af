#include "app/views/stage/KeyboardMap.hpp"

#include <Qt>

namespace zoetra::keyboardMap {
namespace {

using Kind = Action::Kind;

Action act(Kind kind, std::string layer = {}, QPointF to = {}) { return {kind, std::move(layer), to}; }

/// How far an arrow moves the layer, or none for another key.
std::optional<QPointF> arrowStep(int key, bool shift)
{
    const double step = shift ? 10 : 1;
    switch (key) {
    case Qt::Key_Left: return QPointF(-step, 0);
    case Qt::Key_Right: return QPointF(step, 0);
    case Qt::Key_Down: return QPointF(0, step);
    case Qt::Key_Up: return QPointF(0, -step);
    default: return std::nullopt;
    }
}

/// The keys that act on the selected layer; none for the others.
std::optional<Action> layerKey(int key, int modifiers, const SelectedLayer& layer)
{
    if (const auto step = arrowStep(key, modifiers & Qt::ShiftModifier)) {
        if (!layer.position || layer.locked)
            return act(Kind::swallow);
        return act(Kind::move, layer.id, *layer.position + *step);
    }
    switch (key) {
    case Qt::Key_Return: return act(layer.hasTextParam ? Kind::editText : Kind::reselect, layer.id);
    case Qt::Key_D:
        if (modifiers == Qt::ControlModifier)
            return act(Kind::duplicate, layer.id);
        return std::nullopt;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return act(Kind::remove, layer.id);
    default: return std::nullopt;
    }
}

/// The keys a focused control moves and acts with.
bool isControlKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return true;
    default: return false;
    }
}

Action playbackKey(int key, int modifiers, const Context& context)
{
    if (key != Qt::Key_Space || modifiers != Qt::NoModifier || context.focus == Focus::text)
        return act(Kind::pass);
    return act(context.isPlaying ? Kind::pause : Kind::play);
}

} // namespace

Action decide(int key, int modifiers, const Context& context)
{
    if (context.focus == Focus::control && isControlKey(key))
        return act(Kind::pass);
    const bool textFocus = context.focus == Focus::text || context.focus == Focus::emptyText;
    if (key == Qt::Key_Z && (modifiers & Qt::ControlModifier) && !textFocus)
        return act(modifiers & Qt::ShiftModifier ? Kind::redo : Kind::undo);
    if (!textFocus && context.layer) {
        if (key == Qt::Key_Escape)
            return act(Kind::clearSelection);
        if (auto action = layerKey(key, modifiers, *context.layer))
            return *action;
    }
    return playbackKey(key, modifiers, context);
}

} // namespace zoetra::keyboardMap
