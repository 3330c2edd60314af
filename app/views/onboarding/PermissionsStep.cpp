#include "app/views/onboarding/PermissionsStep.hpp"

#include "app/model/Onboarding.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/onboarding/AutonomyCard.hpp"
#include "app/views/onboarding/Panel.hpp"
#include "app/views/onboarding/PermissionRow.hpp"
#include "app/views/onboarding/StepHeader.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int permissionsWidth = 600;

using permissionsPlan::Grant;

/// The faint line between the two rows, with 12 of room above and below.
QFrame* permissionsDivider()
{
    QFrame* line = separatorLine(QFrame::HLine, brand::withOpacity(Qt::white, 0.06));
    line->setFixedHeight(25);
    return line;
}

Button* makeChangeButton()
{
    auto* change = new Button(Button::Kind::plain, QStringLiteral("Change\u2026"));
    change->setFont(brand::systemFont(12, QFont::Medium));
    return change;
}

bool writableFolder(const std::filesystem::path& folder)
{
    const QFileInfo info(QString::fromStdString(folder.string()));
    return info.isDir() && info.isWritable();
}

} // namespace

PermissionsStep::PermissionsStep(OnboardingConcerns concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), folder_(concerns.onboarding.projectsDirectory()),
      change_(makeChangeButton())
{
    folderRow_ = new PermissionRow(QStringLiteral("folder.fill"), QStringLiteral("Projects folder"), change_);
    notificationsRow_ = new PermissionRow(QStringLiteral("bell.badge.fill"), QStringLiteral("Notifications"));
    notificationsRow_->setDetail(QString::fromStdString(permissionsPlan::notificationsDetail(Grant::unknown)));

    auto* column = new QVBoxLayout(this);
    column->setSpacing(22);
    column->addStretch();
    column->addWidget(new StepHeader(3, QString::fromUtf8(title), QString::fromUtf8(detail)), 0, Qt::AlignHCenter);

    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    rowsLayout->addWidget(folderRow_);
    rowsLayout->addWidget(permissionsDivider());
    rowsLayout->addWidget(notificationsRow_);
    auto* panel = new Panel(rows);
    panel->setFixedWidth(permissionsWidth);
    column->addWidget(panel, 0, Qt::AlignHCenter);

    auto* autonomy = new QWidget;
    autonomy->setFixedWidth(permissionsWidth);
    auto* autonomyLayout = new QVBoxLayout(autonomy);
    autonomyLayout->setContentsMargins(0, 0, 0, 0);
    autonomyLayout->setSpacing(10);
    autonomyLayout->addWidget(plainLabel(brand::systemFont(12.5, QFont::DemiBold), brand::withOpacity(Qt::white, 0.8),
                                         QStringLiteral("What your agent can do on its own")));
    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(10);
    for (const auto preset : permissionsPlan::autonomies) {
        auto* card = new AutonomyCard(preset);
        cards_[preset] = card;
        cardRow->addWidget(card, 1);
        connect(card, &AutonomyCard::clicked, this,
                [this, preset] { permissionsPlan::apply(concerns_.permissions, preset); });
    }
    autonomyLayout->addLayout(cardRow);
    // The row takes the height of its tallest card, all cards alike, their texts wrapped in full.
    const int cardWidth = (permissionsWidth - 2 * cardRow->spacing()) / static_cast<int>(cards_.size());
    int tallest = 0;
    for (const auto& [preset, card] : cards_)
        tallest = std::max(tallest, card->layout()->totalHeightForWidth(cardWidth));
    for (const auto& [preset, card] : cards_)
        card->setFixedHeight(tallest);
    column->addWidget(autonomy, 0, Qt::AlignHCenter);
    column->addStretch();

    connect(folderRow_, &PermissionRow::grantRequested, this, [this] { grantFolder(folder_); });
    connect(notificationsRow_, &PermissionRow::grantRequested, this,
            [this] { detach(requestNotifications(reading_.start())); });
    connect(notificationsRow_, &PermissionRow::settingsRequested, this,
            [this] { detach(openNotificationSettings(openingSettings_.start())); });
    connect(folderRow_, &PermissionRow::settingsRequested, this,
            [this] { folderRow_->setDetail(QString::fromUtf8(permissionsPlan::folderSettingsHint)); });
    connect(change_, &QPushButton::clicked, this, [this] { detach(chooseFolder(choosing_.start())); });
    AgentPermissions& permissions = concerns_.permissions;
    for (auto signal : {&AgentPermissions::webAccessChanged, &AgentPermissions::anyCommandChanged,
                        &AgentPermissions::approveEverythingChanged, &AgentPermissions::revisionChanged})
        connect(&permissions, signal, this, &PermissionsStep::showAutonomy);
    showFolder();
    showAutonomy();
}

void PermissionsStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detach(readGrants(reading_.start()));
}

QCoro::Task<void> PermissionsStep::readGrants(TaskGuard guard)
{
    folderRow_->setGrant(writableFolder(folder_) ? Grant::granted : Grant::unknown);
    co_await readNotifications(guard);
}

QCoro::Task<void> PermissionsStep::readNotifications(TaskGuard guard)
{
    const NotificationStatus status = co_await concerns_.onboarding.notificationStatus();
    guard.check();
    showNotifications(permissionsPlan::notificationGrant(status));
}

QCoro::Task<void> PermissionsStep::requestNotifications(TaskGuard guard)
{
    const NotificationStatus status = co_await concerns_.onboarding.requestNotifications();
    guard.check();
    showNotifications(permissionsPlan::notificationGrant(status));
}

QCoro::Task<void> PermissionsStep::openNotificationSettings(TaskGuard guard)
{
    const bool opened = co_await concerns_.onboarding.openNotificationSettings();
    guard.check();
    if (!opened)
        notificationsRow_->setDetail(QString::fromUtf8(permissionsPlan::notificationsSettingsHint));
}

void PermissionsStep::showNotifications(Grant grant)
{
    notificationsRow_->setGrant(grant);
    notificationsRow_->setDetail(QString::fromStdString(permissionsPlan::notificationsDetail(grant)));
}

QCoro::Task<void> PermissionsStep::chooseFolder(TaskGuard guard)
{
    const std::optional<std::filesystem::path> chosen = co_await concerns_.onboarding.chooseProjectsFolder();
    guard.check();
    if (!chosen)
        co_return;
    grantFolder(*chosen);
}

void PermissionsStep::grantFolder(std::filesystem::path folder)
{
    folder_ = std::move(folder);
    folderRow_->setGrant(concerns_.onboarding.grantProjectsDirectory(folder_) ? Grant::granted : Grant::denied);
    showFolder();
}

void PermissionsStep::showFolder()
{
    const std::string home = QDir::homePath().toStdString();
    folderRow_->setDetail(QString::fromStdString(permissionsPlan::folderDetail(folder_, home)));
}

void PermissionsStep::showAutonomy()
{
    const auto highlighted = permissionsPlan::highlighted(concerns_.permissions);
    for (const auto& [preset, card] : cards_)
        card->setHighlighted(highlighted == preset);
}

} // namespace zoetra
