#include "app/model/AppModel.hpp"

#include "kit/support/TaskSleep.hpp"

namespace zoetra {

void AppModel::openArtDirection()
{
    if (!timing_.project())
        return;
    artDirection_.load();
    artDirection_.clearEdited();
    windowState_.showArtDirection(true);
}

void AppModel::applyArtDirectionToScenes()
{
    artDirection_.clearEdited();
    navigation_.setChatScope(ChatScope::project);
    windowState_.showSidebarTab(SidebarTab::chat);
    detach(restyleAfterSave(artDirection_.saved(), modelAlive_).plain());
}

/// The agent reads the file as last edited: the turn waits for the pending write.
GuardedTask<> AppModel::restyleAfterSave(Completion<Done> saved, TaskGuard)
{
    co_await saved;
    co_await turns_.runTurn(SessionScope::project(), std::string(restylingMessage), false, std::string(restylingLabel));
}

} // namespace zoetra
