/*
 * Arranges the sidebar as one column, from the tab picker down to the composer, and connects its
 * parts to the models they act on. WindowState holds the chosen tab: a click in the picker is sent
 * there, and the signal that comes back makes showTab swap the content. Approval cards follow the
 * list of pending requests, whose ids go to a KeyedList that makes and updates the cards through
 * this class. The callbacks handed to the child widgets refer to the agent turns and the
 * navigation without owning them, so both must outlive the sidebar.
 */
#include "app/views/chat/Sidebar.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/views/chat/ApprovalCard.hpp"
#include "app/views/chat/ChatConcerns.hpp"
#include "app/views/chat/ChatScopeNames.hpp"
#include "app/views/chat/ChatTab.hpp"
#include "app/views/chat/Composer.hpp"
#include "app/views/chat/TurnBanner.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>

#include <algorithm>

namespace zoetra {
namespace {

QStringList sidebarTabTitles()
{
    // Keeps the order of allSidebarTabs, so that an index in the picker is also an index in that
    // array. The constructor and showTab both rely on this.
    QStringList titles;
    for (SidebarTab tab : allSidebarTabs)
        titles << QString::fromUtf8(title(tab).data(), qsizetype(title(tab).size()));
    return titles;
}

QWidget* divider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget doesn't fill itself with its palette's Window colour unless told to, and the
    // line would stay invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, semantic::separator());
    line->setPalette(palette);
    return line;
}

} // namespace

Sidebar::Sidebar(Concerns concerns, MakeTab makeDesignTab, MakeTab makeAnimationTab, QWidget* parent)
    : QWidget(parent), concerns_(concerns), makeDesignTab_(std::move(makeDesignTab)),
      makeAnimationTab_(std::move(makeAnimationTab)), approvals_(concerns.approvals),
      tabPicker_(new SegmentedControl(sidebarTabTitles())), tabPlace_(new QVBoxLayout),
      banner_(new TurnBanner(concerns.chat, [&turns = concerns.turns] { turns.stopAgent(); })),
      approvalCards_(new KeyedList([this](const QString& id) { return makeApprovalCard(id); },
                                   [this](QWidget* card, const QString& id) { updateApprovalCard(card, id); })),
      composer_(new Composer(concerns.chat, concerns.agents,
                             [&turns = concerns.turns](std::string message) { turns.send(std::move(message)); },
                             [&navigation = concerns.navigation] { navigation.clearLayerSelection(); }))
{
    WindowState& windowState = concerns_.chat.windowState;
    tabPicker_->setFixedWidth(280);
    connect(tabPicker_, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { concerns_.chat.windowState.showSidebarTab(allSidebarTabs.at(std::size_t(index))); });
    connect(&windowState, &WindowState::sidebarTabChanged, this,
            [this] { showTab(concerns_.chat.windowState.sidebarTab()); });
    connect(&approvals_, &ToolApprovals::pendingApprovalsChanged, this, &Sidebar::refreshApprovalCards);
    connect(&concerns_.chat.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        // The cards name the scene a request is about, and that name is looked up in the project,
        // so it has to be read again.
        if (change.project())
            refreshApprovalCards();
    });

    auto* picker = new QHBoxLayout;
    picker->setContentsMargins(0, 12, 0, 12);
    picker->addWidget(tabPicker_, 0, Qt::AlignHCenter);
    tabPlace_->setContentsMargins(0, 0, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(picker);
    column->addWidget(divider());
    // The only part with a stretch: the tab takes the height that the banner, the cards and the
    // composer leave.
    column->addLayout(tabPlace_, 1);
    column->addWidget(banner_);
    column->addWidget(approvalCards_);
    column->addWidget(composer_);
    // No signal announces the tab and the requests that are already there at the start, so both
    // are shown by hand, once the column they go into is built.
    showTab(windowState.sidebarTab());
    refreshApprovalCards();
}

ApprovalCard* Sidebar::approvalCard(const std::string& id) const
{
    // The cast relies on makeApprovalCard being what creates the rows of this list.
    return static_cast<ApprovalCard*>(approvalCards_->row(QString::fromStdString(id)));
}

void Sidebar::showTab(SidebarTab tab)
{
    tabPicker_->setCurrentIndex(int(std::find(allSidebarTabs.begin(), allSidebarTabs.end(), tab) - allSidebarTabs.begin()));
    // The old content is destroyed, not hidden, which also takes it out of tabPlace_. Each switch
    // builds the new tab afresh, so whatever a tab must remember has to live in the models and not
    // in its widgets.
    delete tabContent_;
    if (tab == SidebarTab::chat)
        tabContent_ = new ChatTab(
            concerns_.chat, [&navigation = concerns_.navigation](ChatScope scope) { navigation.setChatScope(scope); },
            [&turns = concerns_.turns] { turns.clearChat(); });
    else if (tab == SidebarTab::design)
        tabContent_ = makeDesignTab_();
    else
        tabContent_ = makeAnimationTab_();
    tabPlace_->addWidget(tabContent_);
    // A widget created without a parent starts hidden; showing it here doesn't wait for the layout
    // to do so later.
    tabContent_->show();
}

const PendingApproval& Sidebar::pending(const QString& id) const
{
    // The result refers into the model's list, so use it before that list changes and don't store
    // it.
    const auto& requests = approvals_.pendingApprovals();
    // The cards are keyed by the ids of this very list, so the request is there.
    return *std::find_if(requests.begin(), requests.end(),
                         [id = id.toStdString()](const PendingApproval& request) { return request.id == id; });
}

std::optional<std::string> Sidebar::scopeName(const PendingApproval& approval) const
{
    return chatScopeNames::approvalScope(approval.scope,
                                         [this](const std::string& id) { return concerns_.chat.openProject.sceneName(id); });
}

QWidget* Sidebar::makeApprovalCard(const QString& id)
{
    const PendingApproval& approval = pending(id);
    // The answer callback keeps its own copy of the id, because the card can outlast the list
    // entry that `approval` refers to.
    return new ApprovalCard(
        approval, scopeName(approval), [this] { approvals_.approveEverything(); },
        [this, id = approval.id](bool allow, bool always) { approvals_.resolveApproval(id, allow, always); },
        approvalCards_);
}

/// Only the oldest waiting call shows its card, which counts the others: a
/// stack of cards in the sidebar's height would squeeze each one unreadable.
void Sidebar::updateApprovalCard(QWidget* row, const QString& id)
{
    auto* card = static_cast<ApprovalCard*>(row);
    const auto& requests = approvals_.pendingApprovals();
    // The place counts from 0, and the id must be in the list, since the place is used as an index
    // right below.
    const auto place = std::find_if(requests.begin(), requests.end(),
                                    [id = id.toStdString()](const PendingApproval& request) { return request.id == id; }) -
                       requests.begin();
    card->setScopeName(scopeName(requests[std::size_t(place)]));
    // With three requests waiting, the second has place 1, reads as 2 of 3 and is hidden. Once the
    // first has left the list, the next update gives it place 0, which reads as 1 of 2, and shows
    // it.
    card->setPlaceInQueue(int(place) + 1, int(requests.size()));
    // Only ever hidden, and shown again, by this rule: a card the sidebar
    // never hid is left to the layout.
    if (place != 0)
        card->hide();
    else if (card->testAttribute(Qt::WA_WState_ExplicitShowHide) && card->isHidden())
        card->show();
}

void Sidebar::refreshApprovalCards()
{
    // The ids keep the order of the pending list, whose first entry is the one that shows its
    // card.
    QStringList ids;
    for (const PendingApproval& approval : approvals_.pendingApprovals())
        ids << QString::fromStdString(approval.id);
    approvalCards_->setKeys(ids);
}

} // namespace zoetra
