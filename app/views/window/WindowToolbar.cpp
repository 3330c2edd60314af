#include "app/views/window/WindowToolbar.hpp"

#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/OutsideEditor.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int toolbarHeight = 44;

/// A toolbar button showing its command's symbol and title; `shortcut` and `help` in the design's Mac wording.
/// The command's shortcut works anywhere in the window.
QToolButton* toolbarButton(const QString& title, const QString& symbol, const QString& shortcut,
                           const QString& help, QWidget* parent)
{
    auto* command = new QAction(symbols::icon(symbol, semantic::primaryText()), title, parent);
    if (!shortcut.isEmpty())
        command->setShortcut(QKeySequence(linuxWording::shortcut(shortcut)));
    command->setToolTip(help.isEmpty() ? title : linuxWording::text(help));
    auto* button = new QToolButton(parent);
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    KeyboardStop::onButton(*button);
    return button;
}

/// "Storyboard", "Edit": one segment per workspace tab, in order.
QStringList workspaceTitles()
{
    QStringList titles;
    for (const WorkspaceTab tab : allWorkspaceTabs)
        titles << QString::fromUtf8(title(tab).data(), qsizetype(title(tab).size()));
    return titles;
}

} // namespace

WindowToolbar::WindowToolbar(AppModel& model, WallClock clock, QWidget* parent)
    : QWidget(parent), model_(model),
      history_(new HistoryControls(model.editHistory(), model.conversation(), model.windowState(), model.selection(),
                                   {[&model] { model.navigation().undo(); }, [&model] { model.navigation().redo(); },
                                    [&model](Checkpoint target) { model.navigation().restore(target); }},
                                   std::move(clock), this)),
      picker_(new SegmentedControl(workspaceTitles(), this)),
      artDirection_(toolbarButton(QStringLiteral("Art Direction"), QStringLiteral("paintpalette"),
                                  QStringLiteral("⇧⌘L"),
                                  QStringLiteral("Art direction — the look every scene follows (⇧⌘L)"), this)),
      copyPath_(toolbarButton(QStringLiteral("Copy Path"), QStringLiteral("doc.on.doc"), {}, {}, this)),
      openInEditor_(toolbarButton(QStringLiteral("Open in Editor"),
                                  QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("⇧⌘O"),
                                  {}, this)),
      export_(new Button(Button::Kind::brand, QStringLiteral("Export"), Button::Size::regular, this)),
      exportCommand_(new QAction(QStringLiteral("Export"), this))
{
    setFixedHeight(toolbarHeight);
    picker_->setFixedWidth(pickerWidth);
    picker_->setAccessibleName(QStringLiteral("Workspace"));
    export_->setSymbol(QStringLiteral("square.and.arrow.up"));
    KeyboardStop::onButton(*export_);
    export_->setToolTip(linuxWording::text(QStringLiteral("Export the whole video (⌘E)")));
    exportCommand_->setShortcut(QKeySequence(linuxWording::shortcut(QStringLiteral("⌘E"))));
    addAction(exportCommand_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 12, 0);
    row->setSpacing(4);
    row->addWidget(history_);
    row->addStretch(1);
    row->addWidget(picker_);
    row->addStretch(1);
    row->addWidget(artDirection_);
    row->addWidget(copyPath_);
    row->addWidget(openInEditor_);
    row->addSpacing(8);
    row->addWidget(export_);

    connect(picker_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        model_.windowState().showWorkspace(allWorkspaceTabs.at(static_cast<std::size_t>(index)));
    });
    connect(artDirection_->defaultAction(), &QAction::triggered, this, [this] { model_.artDirectionRequests().openArtDirection(); });
    connect(copyPath_->defaultAction(), &QAction::triggered, this, [this] { model_.outsideEditor().copyPath(); });
    connect(openInEditor_->defaultAction(), &QAction::triggered, this, [this] { model_.outsideEditor().openInEditor(); });
    connect(export_, &Button::clicked, exportCommand_, &QAction::trigger);
    connect(exportCommand_, &QAction::triggered, this, &WindowToolbar::exportRequested);
    connect(&model_.windowState(), &WindowState::workspaceTabChanged, this, &WindowToolbar::refresh);
    connect(&model_.openProject(), &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    refresh();
}

void WindowToolbar::refresh()
{
    const auto at = std::find(allWorkspaceTabs.begin(), allWorkspaceTabs.end(), model_.windowState().workspaceTab());
    picker_->setCurrentIndex(static_cast<int>(at - allWorkspaceTabs.begin()));
    export_->setEnabled(model_.openProject().video().has_value());
    exportCommand_->setEnabled(export_->isEnabled());
}

} // namespace zoetra
