#include "app/views/history/HistoryControls.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/Selection.hpp"
#include "app/model/TurnsAtWork.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int entryWidth = 280;
constexpr int entryHeight = 40;
constexpr double entryIcon = 14;
constexpr int maximumListHeight = 480;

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

VersionEntry::VersionEntry(historyControlsPlan::Entry entry, QWidget* parent)
    : QAbstractButton(parent), entry_(std::move(entry))
{
    setEnabled(entry_.enabled);
    setDrawnTitle(*this, QString::fromStdString(entry_.checkpoint.message));
    setCursor(Qt::PointingHandCursor);
}

QSize VersionEntry::sizeHint() const { return {entryWidth, entryHeight}; }

void VersionEntry::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void VersionEntry::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void VersionEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool highlighted = hovered_ && isEnabled();
    if (highlighted) {
        QPainterPath back;
        back.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(back, semantic::accent());
    }
    const QColor primary = highlighted ? QColor(Qt::white) : isEnabled() ? semantic::primaryText()
                                                                         : semantic::tertiaryText();
    const QColor secondary = highlighted ? QColor(255, 255, 255, 200) : semantic::secondaryText();
    const QRectF icon(8, (height() - entryIcon) / 2, entryIcon, entryIcon);
    symbols::paint(painter, icon, QString::fromLatin1(historyControlsPlan::symbol(entry_.mark)), primary);
    const double textLeft = icon.right() + 8;
    const QRectF lines(textLeft, 3, width() - textLeft - 8, height() - 6);
    painter.setPen(primary);
    painter.setFont(brand::systemFont(13));
    const QString message = painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(lines.width()));
    painter.drawText(lines.adjusted(0, 0, 0, -lines.height() / 2), Qt::AlignLeft | Qt::AlignBottom, message);
    painter.setPen(secondary);
    painter.setFont(brand::systemFont(11));
    painter.drawText(lines.adjusted(0, lines.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(entry_.when));
}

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
    const std::string scopeKey = window_.chatScopeKey(selection_.sceneId());
    plan_ = historyControlsPlan::plan({history_.position(), history_.canUndo(), history_.canRedo(),
                                       historyWaitsForTurns(conversation_.busyScopes(), scopeKey), clock_()});
    undo_->setEnabled(plan_.undoEnabled);
    redo_->setEnabled(plan_.redoEnabled);
    versions_->setEnabled(plan_.menuEnabled);
    versions_->setText(QString::number(plan_.count));
    if (list_ && !plan_.menuEnabled)
        list_->close();
}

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
    auto* scroller = new QScrollArea(list_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    QPalette white = scroller->palette();
    white.setColor(QPalette::Window, semantic::controlBackground());
    scroller->setPalette(white);
    auto* entries = new QWidget;
    auto* column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const historyControlsPlan::Entry& entry : plan_.entries) {
        auto* row = new VersionEntry(entry, entries);
        connect(row, &VersionEntry::clicked, this, [this, checkpoint = entry.checkpoint] {
            if (list_)
                list_->close();
            moves_.restore(checkpoint);
        });
        column->addWidget(row);
    }
    scroller->setWidget(entries);
    const int listHeight = int(plan_.entries.size()) * entryHeight;
    scroller->setFixedSize(entryWidth + scroller->verticalScrollBar()->sizeHint().width(),
                           std::min(listHeight, maximumListHeight));
    auto* frame = new QVBoxLayout(list_);
    frame->setContentsMargins(list_->contentsMargins());
    frame->addWidget(scroller);
    list_->open();
}

} // namespace zoetra
