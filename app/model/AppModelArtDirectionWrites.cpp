#include "app/model/AppModel.hpp"

#include "app/model/ProjectPaths.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// How long art-direction edits must pause before the file is written.
constexpr auto artDirectionQuietTime = 400ms;

/// Keeps the bytes of an `art-direction.json` that does not read as an art
/// direction in "art-direction.unreadable.json" beside it, before a write
/// replaces them: what the agent or the user wrote there is never lost. A
/// file that exists but cannot be read at all stops the write.
void keepUnreadableArtDirection(const std::filesystem::path& root)
{
    const std::filesystem::path file = ArtDirection::url(root);
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        return;
    const std::string bytes = readDocumentFile(file);
    try {
        ArtDirection::parse(bytes);
        return;
    } catch (const std::exception&) {
        // Not an art direction: kept below.
    }
    writeFileAtomically(projectPaths::freeFileName(root, "art-direction.unreadable"), bytes);
}

} // namespace

void AppModel::updateArtDirection(const ArtDirectionEdit& edit)
{
    if (!project_)
        return;
    ArtDirection edited = artDirection_.value_or(ArtDirection{});
    edit(edited);
    if (artDirection_ && edited == *artDirection_)
        return;
    setArtDirection(edited);
    setArtDirectionError(std::nullopt);
    setArtDirectionEdited(true);
    pendingArtDirection_ = PendingArtDirection{std::move(edited), project_->root};
    artDirectionSaveEnded_ = Completion<Done>();
    detach(saveArtDirectionSoon(artDirectionSaveEnded_, artDirectionSave_.start()).plain());
}

GuardedTask<> AppModel::saveArtDirectionSoon(Completion<Done> ended, TaskGuard guard)
{
    try {
        co_await sleep(services_.timers, artDirectionQuietTime, guard);
    } catch (const TaskCancelled&) {
        ended.resolve({});
        throw;
    }
    writePendingArtDirection();
    ended.resolve({});
}

bool AppModel::writePendingArtDirection()
{
    if (!pendingArtDirection_)
        return false;
    const PendingArtDirection pending = *std::exchange(pendingArtDirection_, std::nullopt);
    std::string bytes;
    try {
        bytes = pending.value.encoded();
    } catch (const std::exception&) {
        return false;
    }
    // Noted before writing, so that the file loop knows the file for its own even when the write fails.
    lastWrittenArtDirection_ = bytes;
    try {
        keepUnreadableArtDirection(pending.root);
        writeFileAtomically(ArtDirection::url(pending.root), bytes);
    } catch (const std::exception& error) {
        editHistory_.fail(error.what());
    }
    editHistory_.noteEdit("project", std::string(artDirectionLabel));
    return true;
}

void AppModel::openArtDirection()
{
    if (!project_)
        return;
    loadArtDirection();
    setArtDirectionEdited(false);
    setShowingArtDirection(true);
}

void AppModel::applyArtDirectionToScenes()
{
    setArtDirectionEdited(false);
    setChatScope(ChatScope::project);
    setSidebarTab(SidebarTab::chat);
    detach(restyleAfterSave(artDirectionSaveEnded_, modelAlive_).plain());
}

/// The agent reads the file as last edited: the turn waits for the pending write.
GuardedTask<> AppModel::restyleAfterSave(Completion<Done> saved, TaskGuard)
{
    co_await saved;
    co_await runTurn(SessionScope::project(), std::string(restylingMessage), false, std::string(restylingLabel));
}

} // namespace zoetra
