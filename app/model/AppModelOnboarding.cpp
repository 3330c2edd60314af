#include "app/model/AppModel.hpp"

#include "app/model/DesktopServices.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/NotificationSettings.hpp"
#include "app/notify/Notifier.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

constexpr const char* grantedProjectsDirectoryKey = "projects.directory";

/// Sleeps, then shows the sheet, unless the model is gone.
GuardedTask<> showNewVideoLater(AppModel& model, std::shared_ptr<TimerSource> timers, TaskGuard guard)
{
    co_await sleep(std::move(timers), AppModel::newVideoAfterOnboarding, guard);
    model.windowState().showNewVideo(true);
}

} // namespace

bool AppModel::onboardingCompleted() const
{
    return services_.settings.boolean(std::string(onboardingKey)).value_or(false);
}

void AppModel::completeOnboarding() { storeSetting(services_.settings, std::string(onboardingKey), true); }

void AppModel::showNewVideoSoon() { detach(showNewVideoLater(*this, services_.timers, modelAlive_).plain()); }

bool AppModel::grantProjectsDirectory(const std::filesystem::path& folder)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure)
        return false;
    std::filesystem::directory_iterator listing(folder, failure);
    if (failure)
        return false;
    return storeSetting(services_.settings, grantedProjectsDirectoryKey, folder.string());
}

QCoro::Task<NotificationStatus> AppModel::notificationStatus() const
{
    const std::shared_ptr<const Notifier> notifier = services_.notifier;
    NotificationStatus status = co_await notifier->status();
    co_return status;
}

QCoro::Task<NotificationStatus> AppModel::requestNotifications() const
{
    const std::shared_ptr<const Notifier> notifier = services_.notifier;
    NotificationStatus status = co_await notifier->requestAuthorization();
    co_return status;
}

QCoro::Task<bool> AppModel::openNotificationSettings()
{
    const auto shell = services_.shell;
    const auto desktop = services_.desktop;
    const ShellEnvironment::Environment environment = co_await shell->resolve();
    const auto current = environment.find("XDG_CURRENT_DESKTOP");
    const auto program = notificationSettings::program(
        current == environment.end() ? std::string() : current->second,
        [&environment](const std::string& name) { return ExecutableLocator::find(name, environment); });
    co_return program && desktop->startProgram(program->executable, program->arguments, environment);
}

QCoro::Task<std::optional<std::filesystem::path>> AppModel::chooseProjectsFolder() const
{
    const std::shared_ptr<FileChooser> chooser = services_.fileChooser;
    std::optional<std::filesystem::path> chosen = co_await chooser->chooseFolder("Use This Folder");
    co_return chosen;
}

} // namespace zoetra
