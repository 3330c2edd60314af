#pragma once

#include "app/views/history/HistoryControlsPlan.hpp"
#include "kit/core/history/Checkpoint.hpp"
#include "app/views/kit/AnchoredPopover.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QToolButton;

namespace zoetra {

class Conversation;
class EditHistory;
class Selection;
class WindowState;

/// The wall clock the relative dates are counted from; tests stop it.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

/// One entry of the versions list: the mark's icon, the checkpoint's message
/// and, below it, its date relative to now. The current version's entry is
/// disabled.
class VersionEntry : public QAbstractButton {
    Q_OBJECT
public:
    VersionEntry(historyControlsPlan::Entry entry, QWidget* parent = nullptr);

    const historyControlsPlan::Entry& entry() const { return entry_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    historyControlsPlan::Entry entry_;
    bool hovered_ = false;
};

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
    /// The open list of versions; null while it is closed.
    AnchoredPopover* versionsList() const { return list_; }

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
