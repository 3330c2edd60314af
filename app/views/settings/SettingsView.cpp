#include "app/views/settings/SettingsView.hpp"

#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/settings/MotionSettings.hpp"
#include "app/views/settings/PermissionsSettings.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QAction>
#include <QScrollArea>

namespace zoetra {
namespace {

/// A pane that scrolls when the window is shorter than its content.
QScrollArea* scrolling(QWidget* pane)
{
    auto* scroll = new QScrollArea;
    scroll->setWidget(pane);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

} // namespace

SettingsView::SettingsView(AgentSetupView* agentPane, AgentPermissions& permissions, SettingsStore& settings,
                           QWidget* parent)
    : QTabWidget(parent), agent_(agentPane), permissions_(new PermissionsSettings(permissions))
{
    setWindowTitle(QStringLiteral("Settings"));
    setDocumentMode(true);
    addTab(scrolling(agent_), symbols::icon(QStringLiteral("terminal"), semantic::primaryText()),
           QStringLiteral("Agent"));
    addTab(scrolling(permissions_), symbols::icon(QStringLiteral("hand.raised"), semantic::primaryText()),
           QStringLiteral("Permissions"));
    addTab(scrolling(new MotionSettings(settings)), symbols::icon(QStringLiteral("wind"), semantic::primaryText()),
           QStringLiteral("Motion"));
    for (int tab = 0; tab < count(); ++tab)
        widget(tab)->setAccessibleName(tabText(tab));
    resize(AgentSetupView::paneWidth + 20, 640);
    // Escape closes the window, as it closes every sheet.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

} // namespace zoetra
