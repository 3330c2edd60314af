#pragma once

#include "app/views/chat/TurnBannerPlan.hpp"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QToolButton;

namespace zoetra {
class AppModel;
class ModelWorkingStatus;
class WorkingShimmer;

/// What the agent does for the scope on screen, above the approval cards and
/// the composer: while its turn runs, the working status with "Stop" (and
/// "Show Chat" away from the Chat tab) under the working shimmer; once a turn
/// ended unseen, "Done" with the start of the reply, "Open Chat" and a
/// dismiss button; otherwise nothing, taking no room.
class TurnBanner : public QWidget {
    Q_OBJECT
public:
    explicit TurnBanner(AppModel& model, QWidget* parent = nullptr);

    const turnBannerPlan::Plan& plan() const { return plan_; }
    ModelWorkingStatus* status() const { return status_; }
    QPushButton* showChatButton() const { return showChat_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* replyLabel() const { return reply_; }
    QPushButton* openChatButton() const { return openChat_; }
    QToolButton* dismissButton() const { return dismiss_; }
    WorkingShimmer* shimmer() const { return shimmer_; }

private:
    QWidget* buildWorkingBanner();
    QWidget* buildDoneBanner();
    void refresh();
    void dismiss();

    AppModel& model_;
    turnBannerPlan::Plan plan_;
    ModelWorkingStatus* status_;
    QPushButton* showChat_;
    QPushButton* stop_;
    QLabel* reply_;
    QPushButton* openChat_;
    QToolButton* dismiss_;
    QWidget* working_;
    QWidget* done_;
    WorkingShimmer* shimmer_;
    QVBoxLayout* column_ = nullptr;
};

} // namespace zoetra
