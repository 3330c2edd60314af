#pragma once

#include "app/notify/NotificationCentre.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace zoetra {

class DesktopServices;
class FileChooser;
class Notifier;
class WindowState;

/// The first-run flow's part of the model: whether it was finished, the
/// projects folder it grants, the notifications it asks for, and the new-video
/// sheet that follows it.
///
/// It keeps no state of its own: what it learns lives in the user's settings,
/// which are read again on every query. Confined to the main thread.
class Onboarding : public QObject {
    Q_OBJECT

public:
    /// Set once the first-run flow is finished; absent reads as false.
    static constexpr std::string_view onboardingKey = "onboarding.completed";
    /// The projects folder the user granted.
    static constexpr std::string_view projectsDirectoryKey = "projects.directory";
    /// How long after the main window opens the new-video sheet follows a finished onboarding.
    static constexpr std::chrono::milliseconds newVideoAfterOnboarding{700};

    /// The services it uses; `window` shows the new-video sheet.
    struct Services {
        SettingsStore& settings;
        std::shared_ptr<TimerSource> timers;
        std::shared_ptr<ShellEnvironment> shell;
        std::shared_ptr<FileChooser> files;
        std::shared_ptr<DesktopServices> desktop;
        std::shared_ptr<const Notifier> notifier;
    };

    Onboarding(Services services, WindowState& window, QObject* parent = nullptr);

    bool onboardingCompleted() const;
    /// Stores "onboarding.completed" as true.
    void completeOnboarding();
    /// Shows the new-video sheet `newVideoAfterOnboarding` from now; nothing once this object is gone.
    void showNewVideoSoon();

    /// The folder new videos and the sample are made in: "projects.directory",
    /// else "Reelcraft" in the user's documents folder.
    std::filesystem::path projectsDirectory() const;
    /// Makes `folder` (with missing parents) and lists it; when both work,
    /// stores it as "projects.directory" and returns true. Stores nothing otherwise.
    bool grantProjectsDirectory(const std::filesystem::path& folder);
    /// Asks for another projects folder in a folder panel ("Use This Folder"); none when cancelled.
    QCoro::Task<std::optional<std::filesystem::path>> chooseProjectsFolder() const;

    /// Whether the desktop lets the application's notifications through.
    QCoro::Task<NotificationStatus> notificationStatus() const;
    /// Asks the desktop to let the notifications through; the status that follows.
    QCoro::Task<NotificationStatus> requestNotifications() const;
    /// Opens the desktop's notification settings (GNOME's, KDE's, …: the
    /// settings program on the login shell's PATH, the current desktop's
    /// first); false when no such program is installed or it did not start.
    QCoro::Task<bool> openNotificationSettings() const;

private:
    GuardedTask<> showNewVideoLater(TaskGuard alive);

    Services services_;
    WindowState& window_;
    /// Ends only with this object.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
