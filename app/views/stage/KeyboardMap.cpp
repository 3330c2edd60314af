#include "app/views/stage/KeyboardMap.hpp"

#include <Qt>

#include <algorithm>

namespace zoetra::keyboardMap {
namespace {

using Kind = Action::Kind;

constexpr int shift = Qt::ShiftModifier;
constexpr int ctrl = Qt::ControlModifier;
constexpr int alt = Qt::AltModifier;
constexpr int meta = Qt::MetaModifier;
constexpr int anyButShift = ctrl | alt | meta;
constexpr int anyModifier = shift | anyButShift;

Action act(Kind kind, std::string layer = {}, QPointF to = {}) { return {kind, std::move(layer), to}; }

/// How far an arrow moves the layer, or none for another key.
std::optional<QPointF> arrowStep(int key, bool byTen)
{
    const double step = byTen ? 10 : 1;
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

/// The keys a focused control moves and acts with. Space is not among them:
/// it plays and pauses wherever the keyboard is, unless it types.
bool isControlKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
    }
}

Action playbackKey(int key, int modifiers, const Context& context)
{
    if (key != Qt::Key_Space || modifiers != Qt::NoModifier || context.focus == Focus::text)
        return act(Kind::pass);
    return act(context.isPlaying ? Kind::pause : Kind::play);
}

/// `combination` alone and with every mix of the `optional` modifiers.
std::vector<int> withAnyOf(int combination, int optional)
{
    std::vector<int> all{combination};
    for (const int modifier : {shift, ctrl, alt, meta}) {
        if (!(optional & modifier))
            continue;
        const std::size_t count = all.size();
        for (std::size_t i = 0; i < count; ++i)
            all.push_back(all[i] | modifier);
    }
    return all;
}

std::vector<int> joined(std::vector<int> first, const std::vector<int>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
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

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = {
        {"Undo", withAnyOf(ctrl | Qt::Key_Z, alt | meta)},
        {"Redo", withAnyOf(ctrl | shift | Qt::Key_Z, alt | meta)},
        {"Deselect Layer", withAnyOf(Qt::Key_Escape, anyModifier)},
        {"Move Layer Left", withAnyOf(Qt::Key_Left, anyButShift)},
        {"Move Layer Right", withAnyOf(Qt::Key_Right, anyButShift)},
        {"Move Layer Up", withAnyOf(Qt::Key_Up, anyButShift)},
        {"Move Layer Down", withAnyOf(Qt::Key_Down, anyButShift)},
        {"Move Layer Left by 10", withAnyOf(shift | Qt::Key_Left, anyButShift)},
        {"Move Layer Right by 10", withAnyOf(shift | Qt::Key_Right, anyButShift)},
        {"Move Layer Up by 10", withAnyOf(shift | Qt::Key_Up, anyButShift)},
        {"Move Layer Down by 10", withAnyOf(shift | Qt::Key_Down, anyButShift)},
        {"Edit Layer Text", withAnyOf(Qt::Key_Return, anyModifier)},
        {"Duplicate Layer", {ctrl | Qt::Key_D}},
        {"Delete Layer", joined(withAnyOf(Qt::Key_Backspace, anyModifier), withAnyOf(Qt::Key_Delete, anyModifier))},
        {"Play or Pause", {Qt::Key_Space}},
    };
    return all;
}

std::optional<std::size_t> commandFor(int key, int modifiers)
{
    const int combination = key | (modifiers & anyModifier);
    const std::vector<Command>& all = commands();
    for (std::size_t index = 0; index < all.size(); ++index) {
        const std::vector<int>& keys = all[index].combinations;
        if (std::find(keys.begin(), keys.end(), combination) != keys.end())
            return index;
    }
    return std::nullopt;
}

} // namespace zoetra::keyboardMap
