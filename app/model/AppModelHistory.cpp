#include "app/model/AppModel.hpp"

namespace zoetra {

// ---- Moving through the history ----

void AppModel::undo()
{
    if (editHistory_.undo())
        playback_.pause();
}

void AppModel::redo()
{
    if (editHistory_.redo())
        playback_.pause();
}

void AppModel::restore(Checkpoint target)
{
    if (editHistory_.restore(std::move(target)))
        playback_.pause();
}

} // namespace zoetra
