#include "app/views/history/HistoryControls.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/Selection.hpp"
#include "app/model/TurnsAtWork.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/history/VersionListView.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

QToolButton* historyButton(const QString& symbol, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(symbols::icon(symbol, semantic::primaryText()));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(linuxWording::text(tooltip));
    KeyboardStop::onButton(*button);
    return button;
}

} // namespace

HistoryControls::HistoryControls(const EditHistory& history, const Conversation& conversation,
                                 const WindowState& window, const Selection& selection, HistoryMoves moves,
                                 WallClock clock, QWidget* parent)
    : QWidget(parent), history_(history), conversation_(conversation), window_(window), selection_(selection),
      moves_(std::move(moves)), clock_(std::move(clock)),
      undo_(historyButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo the last change (⌘Z)"), this)),
      redo_(historyButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("Redo (⇧⌘Z)"), this)),
      versions_(historyButton(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Go back to any version"), this))
{
    undo_->setAccessibleName(QStringLiteral("Undo"));
    redo_->setAccessibleName(QStringLiteral("Redo"));
    versions_->setAccessibleName(QStringLiteral("Versions"));
    versions_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addWidget(versions_);

    connect(undo_, &QToolButton::clicked, this, [this] { moves_.undo(); });
    connect(redo_, &QToolButton::clicked, this, [this] { moves_.redo(); });
    connect(versions_, &QToolButton::clicked, this, &HistoryControls::openVersions);
    connect(&conversation_, &Conversation::busyScopesChanged, this, &HistoryControls::refresh);
    connect(&window_, &WindowState::chatScopeChanged, this, &HistoryControls::refresh);
    connect(&history_, &EditHistory::positionChanged, this, &HistoryControls::refresh);
    connect(&selection_, &Selection::sceneIdChanged, this, &HistoryControls::refresh);
    refresh();
}

void HistoryControls::refresh()
{
    plan_ = historyControlsPlan::plan({history_.position(), history_.canUndo(), history_.canRedo(),
                                       historyWaitsForTurns(conversation_.busyScopes(), history_.movesScope()),
                                       clock_()});
    undo_->setEnabled(plan_.undoEnabled);
    redo_->setEnabled(plan_.redoEnabled);
    versions_->setEnabled(plan_.menuEnabled);
    versions_->setText(QString::number(plan_.count));
    if (list_ && !plan_.menuEnabled)
        list_->close();
}

VersionListView* HistoryControls::versionsView() const { return list_ ? list_->findChild<VersionListView*>() : nullptr; }

void HistoryControls::openVersions()
{
    refresh();
    if (!plan_.menuEnabled)
        return;
    if (list_)
        list_->deleteLater();
    list_ = new AnchoredPopover(versions_);
    list_->setAttribute(Qt::WA_DeleteOnClose);
    list_->setContentsMargins(6, 6, 6, 6);
    // Forty entries are taller than most windows: the list scrolls beyond a screenful.
    auto* list = new VersionListView(list_);
    list->setEntries(plan_.entries);
    connect(list, &VersionListView::chosen, this, [this](const Checkpoint& checkpoint) {
        if (list_)
            list_->close();
        moves_.restore(checkpoint);
    });
    auto* frame = new QVBoxLayout(list_);
    frame->setContentsMargins(list_->contentsMargins());
    frame->addWidget(list);
    list_->open();
}

} // namespace zoetra
