#pragma once

#include "app/model/WebsiteImport.hpp"
#include "kit/core/documents/ArtDirection.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

class EditHistory;

/// The art direction of the open project as the board shows it, with the
/// progress of a website import into it.
///
/// An edit shows at once; `art-direction.json` is written 0.4 s after the
/// last edit of a burst, into the project the edit was made in, and the write
/// becomes a manual edit of the project's history. The file loop's echo of
/// that write is not read back. Confined to the main thread; a write that
/// stores an equal value emits nothing.
class ProjectArtDirection : public QObject {
    Q_OBJECT

public:
    /// An edit of the art direction, applied to a copy.
    using Edit = std::function<void(ArtDirection&)>;
    /// The open project's folder; none without a project.
    using ProjectRoot = std::function<std::optional<std::filesystem::path>()>;

    /// The text of a failed load.
    static constexpr std::string_view unreadable = "The art direction file couldn't be read.";
    /// The history label of every write.
    static constexpr std::string_view label = "Edited the art direction";
    /// How long edits must pause before the file is written.
    static constexpr std::chrono::milliseconds quietTime{400};

    ProjectArtDirection(std::shared_ptr<TimerSource> timers, EditHistory& history, ProjectRoot projectRoot,
                        QObject* parent = nullptr);

    /// The art direction on screen; none before a project's file was read.
    const std::optional<ArtDirection>& current() const { return current_; }
    /// Why the file on disk could not be read; the last good art direction stays.
    const std::optional<std::string>& error() const { return error_; }
    /// Edited since the board was opened or the scenes were asked to follow it.
    bool edited() const { return edited_; }
    /// How far a website import has come, for its progress card; none once closed.
    const std::optional<WebsiteImport>& websiteImport() const { return websiteImport_; }
    /// Done once the latest delayed write has written or was cancelled.
    Completion<Done> saved() const { return saveEnded_; }

    /// Shows the art direction of the project just opened; nothing of the
    /// project left behind is taken for this one's.
    void open();
    /// Writes a pending edit into the project being left, at once.
    void leave();
    /// Reads `art-direction.json` again, unless it holds exactly the bytes
    /// this program wrote last. A file that cannot be read keeps the last good
    /// one and sets `error`. Nothing without a project.
    void load();
    /// Shows the edit at once and writes it after `quietTime` without another.
    /// An edit that changes nothing does nothing (except the first in a
    /// project without the file). Nothing without a project.
    void update(const Edit& edit);
    /// The edits so far are taken in: the board was opened again, or the
    /// scenes were asked to follow it.
    void clearEdited();

    /// A website import starts, or was refused, with this progress.
    void showImport(WebsiteImport progress);
    /// What the import found; nothing once the card was closed.
    void showImportFindings(std::string summary, std::optional<std::string> logoNotSaved);
    /// The import's next phase; nothing once the card was closed.
    void showImportPhase(WebsiteImport::Phase phase);
    /// The progress card's close button: the progress goes.
    void dismissImport();

signals:
    void currentChanged();
    void errorChanged();
    void editedChanged();
    void websiteImportChanged();

private:
    /// An art direction waiting for its delayed write, and the project it belongs to.
    struct Pending {
        ArtDirection value;
        std::filesystem::path root;
    };

    void setCurrent(std::optional<ArtDirection> value);
    void setError(std::optional<std::string> value);
    void setEdited(bool value);
    void setWebsiteImport(std::optional<WebsiteImport> value);

    GuardedTask<> saveSoon(Completion<Done> ended, TaskGuard save);
    /// Writes the pending art direction into its project and notes the edit
    /// in the history; a failed write becomes the history's error.
    void writePending();

    std::shared_ptr<TimerSource> timers_;
    EditHistory& history_;
    ProjectRoot projectRoot_;
    std::optional<ArtDirection> current_;
    std::optional<std::string> error_;
    bool edited_ = false;
    std::optional<WebsiteImport> websiteImport_;
    std::optional<Pending> pending_;
    /// The bytes of the program's own latest write, whose echo is not read back.
    std::optional<std::string> lastWritten_;
    TaskSlot save_;
    Completion<Done> saveEnded_ = [] {
        Completion<Done> ended;
        ended.resolve({});
        return ended;
    }();
};

} // namespace zoetra
