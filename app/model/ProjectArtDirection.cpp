#include "app/model/ProjectArtDirection.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/ProjectPaths.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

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
    const std::string bytes = readDocumentBytes(root, std::string(ArtDirection::fileName));
    try {
        ArtDirection::parse(bytes);
        return;
    } catch (const std::exception&) {
        // Not an art direction: kept below.
    }
    writeProjectFile(root, projectPaths::freeFileName(root, "art-direction.unreadable").filename(), bytes);
}

} // namespace

ProjectArtDirection::ProjectArtDirection(std::shared_ptr<TimerSource> timers, EditHistory& history,
                                         ProjectRoot projectRoot, QObject* parent)
    : QObject(parent), timers_(std::move(timers)), history_(history), projectRoot_(std::move(projectRoot))
{
}

// ---- The open project ----

void ProjectArtDirection::open()
{
    lastWritten_.reset();
    setCurrent(std::nullopt);
    load();
}

void ProjectArtDirection::leave()
{
    save_.cancel();
    writePending();
}

void ProjectArtDirection::load()
{
    const std::optional<std::filesystem::path> root = projectRoot_();
    if (!root)
        return;
    // The echo of this program's own write is not read back.
    if (lastWritten_) {
        try {
            if (readDocumentBytes(*root, std::string(ArtDirection::fileName)) == *lastWritten_)
                return;
        } catch (const std::exception&) {
            // Unreadable: the load below reports it.
        }
    }
    try {
        setCurrent(ArtDirection::load(*root));
        setError(std::nullopt);
    } catch (const std::exception&) {
        setError(std::string(unreadable));
    }
}

// ---- Edits and their delayed write ----

void ProjectArtDirection::update(const Edit& edit)
{
    const std::optional<std::filesystem::path> root = projectRoot_();
    if (!root)
        return;
    ArtDirection edited = current_.value_or(ArtDirection{});
    edit(edited);
    if (current_ && edited == *current_)
        return;
    setCurrent(edited);
    setError(std::nullopt);
    setEdited(true);
    pending_ = Pending{std::move(edited), *root};
    saveEnded_ = Completion<Done>();
    detach(saveSoon(saveEnded_, save_.start()).plain());
}

void ProjectArtDirection::clearEdited() { setEdited(false); }

GuardedTask<> ProjectArtDirection::saveSoon(Completion<Done> ended, TaskGuard guard)
{
    try {
        co_await sleep(timers_, quietTime, guard);
    } catch (const TaskCancelled&) {
        ended.resolve({});
        throw;
    }
    writePending();
    ended.resolve({});
}

void ProjectArtDirection::writePending()
{
    if (!pending_)
        return;
    const Pending pending = *std::exchange(pending_, std::nullopt);
    std::string bytes;
    try {
        bytes = pending.value.encoded();
    } catch (const std::exception&) {
        return;
    }
    // Noted before writing, so that the file loop knows the file for its own even when the write fails.
    lastWritten_ = bytes;
    try {
        keepUnreadableArtDirection(pending.root);
        writeProjectFile(pending.root, ArtDirection::fileName, bytes);
    } catch (const std::exception& error) {
        history_.fail(error.what());
    }
    history_.noteEdit("project", std::string(label), ArtDirection::url(pending.root));
}

// ---- The website import's progress ----

void ProjectArtDirection::showImport(WebsiteImport progress) { setWebsiteImport(std::move(progress)); }

void ProjectArtDirection::showImportFindings(std::string summary, std::optional<std::string> logoNotSaved)
{
    if (!websiteImport_)
        return;
    WebsiteImport progress = *websiteImport_;
    progress.summary = std::move(summary);
    progress.logoNotSaved = std::move(logoNotSaved);
    setWebsiteImport(std::move(progress));
}

void ProjectArtDirection::showImportPhase(WebsiteImport::Phase phase)
{
    if (!websiteImport_)
        return;
    WebsiteImport progress = *websiteImport_;
    progress.phase = std::move(phase);
    setWebsiteImport(std::move(progress));
}

void ProjectArtDirection::dismissImport() { setWebsiteImport(std::nullopt); }

// ---- Setters ----

void ProjectArtDirection::setCurrent(std::optional<ArtDirection> value)
{
    if (value == current_)
        return;
    current_ = std::move(value);
    emit currentChanged();
}

void ProjectArtDirection::setError(std::optional<std::string> value)
{
    if (value == error_)
        return;
    error_ = std::move(value);
    emit errorChanged();
}

void ProjectArtDirection::setEdited(bool value)
{
    if (value == edited_)
        return;
    edited_ = value;
    emit editedChanged();
}

void ProjectArtDirection::setWebsiteImport(std::optional<WebsiteImport> value)
{
    if (value == websiteImport_)
        return;
    websiteImport_ = std::move(value);
    emit websiteImportChanged();
}

} // namespace zoetra
