#pragma once

#include "app/views/history/HistoryControlsPlan.hpp"
#include "app/views/kit/AnchoredPopover.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QToolButton;

namespace zoetra {

class AppModel;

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

/// The toolbar's Undo, Redo and "Versions" controls for the scope on screen.
/// They follow the model's history position and busy scopes, and only start
/// the model's undo, redo and restore.
class HistoryControls : public QWidget {
    Q_OBJECT
public:
    explicit HistoryControls(AppModel& model, WallClock clock = std::chrono::system_clock::now,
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

    AppModel& model_;
    WallClock clock_;
    historyControlsPlan::Plan plan_;
    QToolButton* undo_;
    QToolButton* redo_;
    QToolButton* versions_;
    QPointer<AnchoredPopover> list_;
};

} // namespace zoetra
