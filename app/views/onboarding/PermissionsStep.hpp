#pragma once

#include "app/views/onboarding/OnboardingConcerns.hpp"
#include "app/views/onboarding/PermissionsPlan.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QCoro/QCoroTask>

#include <QWidget>

#include <filesystem>
#include <map>

class QPushButton;

namespace zoetra {

class AutonomyCard;
class PermissionRow;

/// Step 3 of the welcome flow: grants asked for once, so that nothing stops
/// the user mid-video. The projects folder (made, listed and stored when
/// allowed; "Change…" picks another; "Open Settings" says what to do, as
/// the desktop has no privacy setting for folders), the desktop's
/// notifications ("Allow" sends a test notification and shows the service's
/// answer; "Open Settings" opens the desktop's notification settings, or says
/// where to find them; without a notification service the row says so), and
/// three presets of what the agent may do alone, highlighted from and written
/// to the agent permissions. No row holds the flow up. The grant states are
/// read afresh each time the step is shown.
class PermissionsStep : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Grant access once";
    static constexpr const char* detail =
        "So nothing interrupts you mid-video. You can change all of this later in Settings.";

    explicit PermissionsStep(OnboardingConcerns concerns, QWidget* parent = nullptr);

    const std::filesystem::path& folder() const { return folder_; }
    PermissionRow& folderRow() const { return *folderRow_; }
    PermissionRow& notificationsRow() const { return *notificationsRow_; }
    QPushButton& changeButton() const { return *change_; }
    AutonomyCard& card(permissionsPlan::Autonomy autonomy) const { return *cards_.at(autonomy); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void grantFolder(std::filesystem::path folder);
    void showFolder();
    void showAutonomy();
    QCoro::Task<void> readGrants(TaskGuard guard);
    QCoro::Task<void> readNotifications(TaskGuard guard);
    QCoro::Task<void> requestNotifications(TaskGuard guard);
    QCoro::Task<void> openNotificationSettings(TaskGuard guard);
    void showNotifications(permissionsPlan::Grant grant);
    QCoro::Task<void> chooseFolder(TaskGuard guard);

    OnboardingConcerns concerns_;
    std::filesystem::path folder_;
    PermissionRow* folderRow_;
    PermissionRow* notificationsRow_;
    QPushButton* change_;
    std::map<permissionsPlan::Autonomy, AutonomyCard*> cards_;
    TaskSlot reading_;
    TaskSlot choosing_;
    TaskSlot openingSettings_;
};

} // namespace zoetra
