#pragma once

#include "app/views/history/HistoryControls.hpp"

#include <QWidget>

class QAction;
class QToolButton;

namespace zoetra {

class AppModel;
class Button;
class SegmentedControl;

/// The main window's toolbar: the history controls at the leading edge, the
/// Storyboard | Edit picker in the middle, then Art Direction (Ctrl+Shift+L),
/// Copy Path, Open in Editor (Ctrl+Shift+O) and the lime Export (Ctrl+E),
/// which is enabled only while the project's timing has been resolved into a
/// video. Every control but Export is a model property or operation; Export
/// asks the window for its export sheet.
class WindowToolbar : public QWidget {
    Q_OBJECT
public:
    /// The picker's width.
    static constexpr int pickerWidth = 200;

    WindowToolbar(AppModel& model, WallClock clock, QWidget* parent = nullptr);

    HistoryControls* historyControls() const { return history_; }
    SegmentedControl* workspacePicker() const { return picker_; }
    QToolButton* artDirectionButton() const { return artDirection_; }
    QToolButton* copyPathButton() const { return copyPath_; }
    QToolButton* openInEditorButton() const { return openInEditor_; }
    Button* exportButton() const { return export_; }

signals:
    void exportRequested();

private:
    void refresh();

    AppModel& model_;
    HistoryControls* history_;
    SegmentedControl* picker_;
    QToolButton* artDirection_;
    QToolButton* copyPath_;
    QToolButton* openInEditor_;
    Button* export_;
    /// Export's command, for its shortcut: enabled with the button.
    QAction* exportCommand_;
};

} // namespace zoetra
