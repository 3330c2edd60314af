#include "app/views/export/ExportSheet.hpp"

#include "app/model/DesktopFailures.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/Section.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zoetra {
namespace {

using exportSheetPlan::Body;
using SheetButton = exportSheetPlan::Button;

constexpr int sheetWidth = 440;
constexpr int progressSteps = 1000;
/// The options' sections: titles in 12, 6 above their choices.
constexpr Section::Look listSection{.titleSize = 12, .gap = 6};

QVBoxLayout* sheetColumn(int spacing, QWidget* owner = nullptr)
{
    auto* layout = owner ? new QVBoxLayout(owner) : new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

/// Asks where to save the movie, then starts the export there, unless the sheet closed meanwhile.
QCoro::Task<void> saveAndExport(QPointer<ExportSheet> sheet, VideoExporter* exporter,
                                std::shared_ptr<FileChooser> files, Project project, ResolvedVideo video,
                                ExportSettings settings, std::shared_ptr<exportSheetPlan::Remembered> remembered)
{
    const exportSheetPlan::SaveProposal proposal = exportSheetPlan::saveProposal(project.timeline.name, settings.format);
    FileChooser::FileType type{proposal.typeTitle, proposal.extension};
    QCoro::Task<std::optional<std::filesystem::path>> asking = files->chooseSaveLocation(
        proposal.fileName, type, exportSheetPlan::saveFolder(*remembered, project.root));
    const std::optional<std::filesystem::path> destination = co_await std::move(asking);
    if (!destination)
        co_return;
    remembered->folder = destination->parent_path();
    if (!sheet)
        co_return;
    exporter->start(project, video, settings, *destination);
}

/// Shows the movie in the file manager; when nothing could, `note` says what to install.
QCoro::Task<void> showInFolder(QPointer<QLabel> note, std::shared_ptr<DesktopServices> desktop,
                               std::filesystem::path movie)
{
    const bool shown = co_await desktop->revealInFileManager(std::move(movie));
    if (!note || shown)
        co_return;
    note->setText(QString::fromUtf8(desktopFailures::noFileManager.data(), qsizetype(desktopFailures::noFileManager.size())));
    note->setVisible(true);
}

} // namespace

FormatRow::FormatRow(ExportFormat format, QWidget* parent) : QRadioButton(parent), format_(format)
{
    const QString title = QString::fromUtf8(rawValue(format).data(), qsizetype(rawValue(format).size()));
    const QString description = QString::fromStdString(exportSheetPlan::description(format));
    setAccessibleName(title);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    // Return is the sheet's: it presses "Export…", not the row.
    KeyboardStop::onChoice(*this);

    // The lines start 10 after the mark; the row's clicks pass through them to
    // the button. They keep their own colours: inside a button, a label would
    // take the button's text colour.
    const int mark = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
    auto* lines = sheetColumn(1, this);
    lines->setContentsMargins(mark + 10, 2, 0, 2);
    for (QLabel* line : {plainLabel(brand::systemFont(13, QFont::Medium), semantic::primaryText(), title),
                         plainLabel(brand::systemFont(11), semantic::secondaryText(), description)}) {
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setForegroundRole(QPalette::WindowText);
        lines->addWidget(line);
    }
}

ExportSheet::ExportSheet(const OpenProject& openProject, VideoExporter& exporter, std::shared_ptr<FileChooser> files,
                         std::shared_ptr<DesktopServices> desktop,
                         std::shared_ptr<exportSheetPlan::Remembered> remembered, QWidget* parent)
    : QWidget(parent), openProject_(openProject), exporter_(exporter), files_(std::move(files)), desktop_(std::move(desktop)),
      remembered_(std::move(remembered))
{
    setFixedWidth(sheetWidth);
    setWindowTitle(QStringLiteral("Export Video"));
    auto* layout = sheetColumn(18, this);
    layout->setContentsMargins(22, 22, 22, 22);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new BrandTile(QStringLiteral("film.stack"), 38));
    auto* titles = sheetColumn(2);
    titles->addWidget(plainLabel(brand::systemFont(15, QFont::DemiBold), semantic::primaryText(),
                                 QStringLiteral("Export Video")));
    summary_ = plainLabel(brand::systemFont(12), semantic::secondaryText());
    titles->addWidget(summary_);
    header->addLayout(titles, 1);
    layout->addLayout(header);

    layout->addWidget(options_ = makeOptions());
    layout->addWidget(progress_ = makeProgress());
    layout->addWidget(saved_ = makeSaved());
    failure_ = plainLabel(brand::systemFont(12), semantic::red());
    failure_->setWordWrap(true);
    failure_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(failure_);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    makeButtons(buttonRow);
    layout->addLayout(buttonRow);

    connect(&exporter_, &VideoExporter::stateChanged, this, &ExportSheet::refresh);
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    refresh();
}

QWidget* ExportSheet::makeOptions()
{
    auto* options = new QWidget;
    auto* layout = sheetColumn(14, options);
    auto* formatList = new QWidget;
    auto* formats = sheetColumn(6, formatList);
    for (const ExportFormat format : allExportFormats) {
        auto* row = new FormatRow(format);
        row->setChecked(format == settings_.format);
        connect(row, &FormatRow::clicked, this, [this, format] {
            settings_.format = format;
            refresh();
        });
        formatRows_[format] = row;
        formats->addWidget(row);
    }
    layout->addWidget(new Section(QStringLiteral("Format"), formatList, listSection));

    QStringList titles;
    for (const auto& choice : exportSheetPlan::resolutions)
        titles << QString::fromUtf8(choice.title);
    resolution_ = new SegmentedControl(titles);
    resolution_->setAccessibleName(QStringLiteral("Resolution"));
    connect(resolution_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        settings_.scale = exportSheetPlan::resolutions[index].scale;
        refresh();
    });
    layout->addWidget(new Section(QStringLiteral("Resolution"), resolution_, listSection));
    return options;
}

QWidget* ExportSheet::makeProgress()
{
    auto* progress = new QWidget;
    auto* layout = sheetColumn(8, progress);
    progressBar_ = new QProgressBar;
    progressBar_->setRange(0, progressSteps);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(6);
    layout->addWidget(progressBar_);
    // The interface fonts of Linux desktops draw their digits at one width already.
    progressText_ = plainLabel(brand::systemFont(12), semantic::secondaryText());
    layout->addWidget(progressText_);
    return progress;
}

QWidget* ExportSheet::makeSaved()
{
    auto* saved = new QWidget;
    auto* column = sheetColumn(8, saved);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* mark = new QLabel;
    mark->setPixmap(symbols::icon(QStringLiteral("checkmark.circle.fill"), semantic::green()).pixmap(16, 16));
    row->addWidget(mark);
    savedText_ = plainLabel(brand::systemFont(13, QFont::Medium), semantic::green());
    row->addWidget(savedText_, 1);
    folderFailure_ = plainLabel(brand::systemFont(12), semantic::red());
    folderFailure_->setWordWrap(true);
    folderFailure_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    folderFailure_->setVisible(false);
    column->addWidget(folderFailure_);
    return saved;
}

void ExportSheet::makeButtons(QHBoxLayout* row)
{
    for (const SheetButton which : {SheetButton::cancel, SheetButton::showInFolder, SheetButton::exportMovie, SheetButton::done}) {
        auto* button = new QPushButton(QString::fromStdString(exportSheetPlan::title(which)));
        button->setAutoDefault(false);
        KeyboardStop::onButton(*button);
        connect(button, &QPushButton::clicked, this, [this, which] { press(which); });
        buttons_[which] = button;
        row->addWidget(button);
    }
}

QString ExportSheet::summary() const { return summary_->text(); }

void ExportSheet::press(SheetButton which)
{
    switch (which) {
    case SheetButton::cancel:
        if (exporter_.state().kind == VideoExporter::State::Kind::rendering)
            exporter_.cancel();
        else
            emit dismissRequested();
        return;
    case SheetButton::exportMovie:
        chooseDestination();
        return;
    case SheetButton::showInFolder:
        folderFailure_->setVisible(false);
        detach(showInFolder(QPointer(folderFailure_), desktop_, exporter_.state().location));
        return;
    case SheetButton::done:
        exporter_.setState({});
        emit dismissRequested();
        return;
    }
}

void ExportSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && exporter_.state().kind == VideoExporter::State::Kind::rendering) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExportSheet::chooseDestination()
{
    if (!openProject_.project() || !openProject_.video())
        return;
    detach(saveAndExport(QPointer(this), &exporter_, files_, *openProject_.project(), *openProject_.video(), settings_,
                         remembered_));
}

void ExportSheet::refresh()
{
    using Kind = VideoExporter::State::Kind;
    const VideoExporter::State& state = exporter_.state();
    std::optional<exportSheetPlan::Frame> frame;
    if (const auto& project = openProject_.project())
        frame = exportSheetPlan::Frame{project->timeline.width, project->timeline.height, project->timeline.fps};
    const auto& video = openProject_.video();
    summary_->setText(QString::fromStdString(exportSheetPlan::summary(
        openProject_.scenes().size(), video ? std::optional(video->duration) : std::nullopt, frame, settings_.scale)));

    const Body body = exportSheetPlan::body(state.kind);
    options_->setVisible(body == Body::options);
    progress_->setVisible(body == Body::progress);
    saved_->setVisible(body == Body::saved);
    if (body != Body::saved)
        folderFailure_->setVisible(false);
    for (const auto& [format, row] : formatRows_)
        row->setChecked(format == settings_.format);
    progressBar_->setValue(static_cast<int>(state.progress * progressSteps));
    progressText_->setText(QString::fromStdString(exportSheetPlan::renderingText(state.progress)));
    savedText_->setText(QStringLiteral("Saved ") + QString::fromStdString(state.location.filename().string()));
    failure_->setVisible(state.kind == Kind::failed);
    failure_->setText(QString::fromStdString(state.message));

    const exportSheetPlan::Buttons plan = exportSheetPlan::buttons(state.kind, video.has_value());
    for (const auto& [which, button] : buttons_) {
        const bool shown = std::find(plan.row.begin(), plan.row.end(), which) != plan.row.end();
        button->setVisible(shown);
        button->setDefault(shown && plan.defaultButton == which);
    }
    buttons_.at(SheetButton::exportMovie)->setEnabled(plan.exportEnabled);
    if (shownBody_ && *shownBody_ != body)
        keepKeyboard(plan);
    shownBody_ = body;
    adjustSize();
}

void ExportSheet::keepKeyboard(const exportSheetPlan::Buttons& plan)
{
    // A saved movie is put away by "Done", Return's button, so the keyboard goes
    // there. Otherwise it stays where it is, unless what held it went away.
    QWidget* holder = window()->focusWidget();
    const bool held = holder && isAncestorOf(holder) && holder->isVisibleTo(this);
    // While the movie renders no button takes Return.
    if (!plan.defaultButton || (held && plan.defaultButton != SheetButton::done))
        return;
    QPushButton* target = buttons_.at(*plan.defaultButton);
    if (!target->isEnabled())
        target = buttons_.at(plan.row.front());
    target->setFocus(Qt::OtherFocusReason);
}

} // namespace zoetra
