#pragma once

#include "app/views/history/HistoryControlsPlan.hpp"
#include "kit/core/history/Checkpoint.hpp"
#include "app/views/kit/AnchoredPopover.hpp"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QToolButton;

namespace zoetra {

class Conversation;
class VersionListView;
class EditHistory;
class Selection;
class WindowState;

/// The wall clock the relative dates are counted from; tests stop it.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

/// The model's moves of the scope on screen through its versions.
struct HistoryMoves {
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void(Checkpoint)> restore;
};

/// The toolbar's Undo, Redo and "Versions" controls for the scope on screen
/// (the chat scope with the selected scene). They follow the history's
/// position and the busy scopes, and only start the model's `moves`.
class HistoryControls : public QWidget {
    Q_OBJECT
public:
    HistoryControls(const EditHistory& history, const Conversation& conversation, const WindowState& window,
                    const Selection& selection, HistoryMoves moves, WallClock clock = std::chrono::system_clock::now,
                    QWidget* parent = nullptr);

    const historyControlsPlan::Plan& plan() const { return plan_; }
    QToolButton* undoButton() const { return undo_; }
    QToolButton* redoButton() const { return redo_; }
    QToolButton* versionsButton() const { return versions_; }
    /// The open popover of versions; null while it is closed.
    AnchoredPopover* versionsList() const { return list_; }
    /// The list in the open popover; null while it is closed.
    VersionListView* versionsView() const;

private:
    void refresh();
    void openVersions();

    const EditHistory& history_;
    const Conversation& conversation_;
    const WindowState& window_;
    const Selection& selection_;
    HistoryMoves moves_;
    WallClock clock_;
    historyControlsPlan::Plan plan_;
    QToolButton* undo_;
    QToolButton* redo_;
    QToolButton* versions_;
    QPointer<AnchoredPopover> list_;
};

} // namespace zoetra
