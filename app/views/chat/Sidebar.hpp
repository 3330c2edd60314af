#pragma once

#include "app/conversation/PendingApproval.hpp"
#include "app/model/ViewSelection.hpp"
#include "app/views/chat/ChatConcerns.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QVBoxLayout;

namespace zoetra {
class AgentChoice;
class AgentTurns;
class ApprovalCard;
class Composer;
class KeyedList;
class EditorNavigation;
class SegmentedControl;
class ToolApprovals;
class TurnBanner;

/// The right-hand pane of the main window: the Chat | Design | Animation
/// picker, the selected tab's content, and under it, whatever the tab, the
/// turn banner, the card of the oldest waiting tool approval of any scope
/// (with the count of the others), and the composer.
/// Those three keep their widgets when the tab changes (a half-written message
/// survives); the tab's content is made afresh each time its tab is chosen.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    /// What the sidebar draws and calls besides its tabs' content.
    struct Concerns {
        ChatConcerns chat;
        ToolApprovals& approvals;
        AgentTurns& turns;
        AgentChoice& agents;
        EditorNavigation& navigation;
    };
    /// Makes the content of the Design or the Animation tab, afresh each time its tab is chosen.
    using MakeTab = std::function<QWidget*()>;

    Sidebar(Concerns concerns, MakeTab makeDesignTab, MakeTab makeAnimationTab, QWidget* parent = nullptr);

    /// The selected tab's content: a ChatTab for the Chat tab.
    QWidget* tabContent() const { return tabContent_; }
    TurnBanner* banner() const { return banner_; }
    /// The card of the pending approval `id`, or null.
    ApprovalCard* approvalCard(const std::string& id) const;
    Composer* composer() const { return composer_; }

private:
    void showTab(SidebarTab tab);
    const PendingApproval& pending(const QString& id) const;
    std::optional<std::string> scopeName(const PendingApproval& approval) const;
    QWidget* makeApprovalCard(const QString& id);
    void updateApprovalCard(QWidget* card, const QString& id);
    void refreshApprovalCards();

    Concerns concerns_;
    MakeTab makeDesignTab_;
    MakeTab makeAnimationTab_;
    ToolApprovals& approvals_;
    SegmentedControl* tabPicker_;
    QVBoxLayout* tabPlace_;
    QWidget* tabContent_ = nullptr;
    TurnBanner* banner_;
    KeyedList* approvalCards_;
    Composer* composer_;
};

} // namespace zoetra
