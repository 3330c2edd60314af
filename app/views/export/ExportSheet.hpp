#pragma once

#include "app/export/ExportFormat.hpp"
#include "app/export/VideoExporter.hpp"
#include "app/views/export/ExportSheetPlan.hpp"

#include <QRadioButton>
#include <QWidget>

#include <map>
#include <memory>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zoetra {

class DesktopServices;
class FileChooser;
class OpenProject;
class SegmentedControl;

/// One row of the format choice: a radio button, its mark drawn by the
/// application's style, with the format's title over its description beside
/// the mark. The lines are labels, so the row grows with the interface font;
/// a click anywhere on the row chooses it.
class FormatRow : public QRadioButton {
    Q_OBJECT
public:
    FormatRow(ExportFormat format, QWidget* parent = nullptr);

    ExportFormat format() const { return format_; }
    /// Sized by its lines, not as a radio button's one-line title.
    QSize sizeHint() const override { return QWidget::sizeHint(); }
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint(); }

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    ExportFormat format_;
};

/// The sheet that exports the open project's video: a summary of what is
/// exported, the format and resolution, a save dialog for the destination,
/// then the window's exporter's progress, result or failure. What it shows
/// follows the exporter's state; it keeps only the chosen settings, which
/// start at the format last chosen (H.264 at first) and the project's size
/// with every new sheet. The save dialog opens in the folder last saved to.
class ExportSheet : public QWidget {
    Q_OBJECT
public:
    ExportSheet(const OpenProject& openProject, VideoExporter& exporter, std::shared_ptr<FileChooser> files,
                std::shared_ptr<DesktopServices> desktop, std::shared_ptr<exportSheetPlan::Remembered> remembered,
                QWidget* parent = nullptr);

    const ExportSettings& settings() const { return settings_; }
    QString summary() const;
    QPushButton* button(exportSheetPlan::Button which) const { return buttons_.at(which); }
    FormatRow* formatRow(ExportFormat format) const { return formatRows_.at(format); }
    SegmentedControl* resolutionPicker() const { return resolution_; }
    QLabel* progressText() const { return progressText_; }
    QLabel* savedText() const { return savedText_; }
    QLabel* failureText() const { return failure_; }
    /// Shown under a saved movie when "Show in Folder" found no file manager.
    QLabel* folderFailureText() const { return folderFailure_; }

protected:
    /// Escape closes the sheet, except while the export runs: then only "Cancel" acts.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    /// The sheet asks to be closed ("Cancel", "Done").
    void dismissRequested();

private:
    QWidget* makeOptions();
    QWidget* makeProgress();
    QWidget* makeSaved();
    void makeButtons(QHBoxLayout* row);
    void press(exportSheetPlan::Button which);
    void chooseDestination();
    void refresh();
    /// Keeps the keyboard in the sheet as its body changes.
    void keepKeyboard(const exportSheetPlan::Buttons& plan);

    const OpenProject& openProject_;
    VideoExporter& exporter_;
    std::shared_ptr<FileChooser> files_;
    std::shared_ptr<DesktopServices> desktop_;
    std::shared_ptr<exportSheetPlan::Remembered> remembered_;
    ExportSettings settings_;
    /// The body on screen; none before the first refresh.
    std::optional<exportSheetPlan::Body> shownBody_;
    QLabel* summary_ = nullptr;
    QWidget* options_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* saved_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressText_ = nullptr;
    QLabel* savedText_ = nullptr;
    QLabel* failure_ = nullptr;
    QLabel* folderFailure_ = nullptr;
    SegmentedControl* resolution_ = nullptr;
    std::map<ExportFormat, FormatRow*> formatRows_;
    std::map<exportSheetPlan::Button, QPushButton*> buttons_;
};

} // namespace zoetra
