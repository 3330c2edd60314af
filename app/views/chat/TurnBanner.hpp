#pragma once

#include "app/views/chat/ChatConcerns.hpp"
#include "app/views/chat/TurnBannerPlan.hpp"
#include "app/views/kit/IconButton.hpp"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoetra {
class ModelWorkingStatus;
class WorkingShimmer;

/// What the agent does for the scope on screen, above the approval cards and
/// the composer: while its turn runs, the working status with "Stop" (and
/// "Show Chat" away from the Chat tab) under the working shimmer; once a turn
/// ended unseen, "Done" with the start of the reply, "Open Chat" and a
/// dismiss button; otherwise nothing, taking no room. A banner comes and goes
/// on a spring (response 0.3 s, damping fraction 0.85), rising from the
/// bottom edge as it fades in; a dismissed "Done" leaves at once.
class TurnBanner : public QWidget {
    Q_OBJECT
public:
    /// "Stop" calls `stopAgent`.
    TurnBanner(const ChatConcerns& chat, std::function<void()> stopAgent, QWidget* parent = nullptr);

    const turnBannerPlan::Plan& plan() const { return plan_; }
    ModelWorkingStatus* status() const { return status_; }
    QPushButton* showChatButton() const { return showChat_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* replyLabel() const { return reply_; }
    /// The "Done" banner's heading: "Done", or "Failed" after a failed turn.
    QLabel* doneTitleLabel() const { return doneTitle_; }
    QPushButton* openChatButton() const { return openChat_; }
    IconButton* dismissButton() const { return dismiss_; }
    WorkingShimmer* shimmer() const { return shimmer_; }
    /// How far the banner has come in (0 gone … 1 in place): it rises from
    /// the bottom edge and fades in on the way, and leaves the same way.
    double presence() const { return presence_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildWorkingBanner();
    QWidget* buildDoneBanner();
    void refresh();
    /// Heads the "Done" banner as a finished or a failed turn.
    void showOutcome(bool failed);
    void dismiss();
    void showKind(turnBannerPlan::Plan::Kind kind);
    void slideTo(double presence);
    void followPresence(double presence);
    int contentHeight() const;

    ChatConcerns chat_;
    turnBannerPlan::Plan plan_;
    ModelWorkingStatus* status_;
    QPushButton* showChat_;
    QPushButton* stop_;
    QLabel* reply_;
    // Made with the "Done" banner, before it.
    QLabel* doneMark_ = nullptr;
    QLabel* doneTitle_ = nullptr;
    QPushButton* openChat_;
    IconButton* dismiss_;
    QWidget* working_;
    QWidget* done_;
    WorkingShimmer* shimmer_;
    QWidget* content_;
    QVBoxLayout* column_ = nullptr;
    turnBannerPlan::Plan::Kind shown_ = turnBannerPlan::Plan::Kind::none;
    bool dismissing_ = false;
    double presence_ = 0;
    QVariantAnimation motion_;
};

} // namespace zoetra
