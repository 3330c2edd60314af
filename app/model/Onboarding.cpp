#include "app/model/Onboarding.hpp"

#include "app/model/DesktopServices.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/NotificationSettings.hpp"
#include "app/model/WindowState.hpp"
#include "app/notify/Notifier.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QStandardPaths>

namespace zoetra {

Onboarding::Onboarding(Services services, WindowState& window, QObject* parent)
    : QObject(parent), services_(std::move(services)), window_(window)
{
}

bool Onboarding::onboardingCompleted() const
{
    return services_.settings.boolean(std::string(onboardingKey)).value_or(false);
}

void Onboarding::completeOnboarding() { storeSetting(services_.settings, std::string(onboardingKey), true); }

void Onboarding::showNewVideoSoon() { detach(showNewVideoLater(alive_).plain()); }

GuardedTask<> Onboarding::showNewVideoLater(TaskGuard alive)
{
    co_await sleep(services_.timers, newVideoAfterOnboarding, alive);
    window_.showNewVideo(true);
}

std::filesystem::path Onboarding::projectsDirectory() const
{
    if (const auto chosen = services_.settings.string(std::string(projectsDirectoryKey)))
        return *chosen;
    std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (documents.empty())
        documents = std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString()) /
                    "Documents";
    return documents / "Reelcraft";
}

bool Onboarding::grantProjectsDirectory(const std::filesystem::path& folder)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure)
        return false;
    std::filesystem::directory_iterator listing(folder, failure);
    if (failure)
        return false;
    return storeSetting(services_.settings, std::string(projectsDirectoryKey), folder.string());
}

QCoro::Task<std::optional<std::filesystem::path>> Onboarding::chooseProjectsFolder() const
{
    const std::shared_ptr<FileChooser> chooser = services_.files;
    std::optional<std::filesystem::path> chosen = co_await chooser->chooseFolder("Use This Folder", projectsDirectory());
    co_return chosen;
}

QCoro::Task<NotificationStatus> Onboarding::notificationStatus() const
{
    const std::shared_ptr<const Notifier> notifier = services_.notifier;
    NotificationStatus status = co_await notifier->status();
    co_return status;
}

QCoro::Task<NotificationStatus> Onboarding::requestNotifications() const
{
    const std::shared_ptr<const Notifier> notifier = services_.notifier;
    NotificationStatus status = co_await notifier->requestAuthorization();
    co_return status;
}

QCoro::Task<bool> Onboarding::openNotificationSettings() const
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

} // namespace zoetra
