#pragma once

#include "app/views/onboarding/PermissionsPlan.hpp"

#include <QWidget>

class QLabel;

namespace zoetra {

class AllowedMark;
class Button;

/// One row of the permissions step: a lime symbol on a faint tile, the title
/// and a one-line detail (shortened in the middle), an optional secondary
/// control, and the state control: "Allow" while unknown, "Allowed" once
/// granted, "Open Settings" when denied, a muted "Not available" when the
/// desktop has nothing that could grant it.
class PermissionRow : public QWidget {
    Q_OBJECT
public:
    using Grant = permissionsPlan::Grant;

    PermissionRow(const QString& symbol, const QString& title, QWidget* secondary = nullptr, QWidget* parent = nullptr);

    void setDetail(const QString& detail);
    QString detail() const { return detail_; }
    void setGrant(Grant grant);
    Grant grant() const { return grant_; }

    Button& allowButton() const { return *allow_; }
    Button& openSettingsButton() const { return *openSettings_; }
    AllowedMark& allowedLabel() const { return *allowed_; }
    QLabel& unavailableLabel() const { return *unavailable_; }

signals:
    /// "Allow" was pressed.
    void grantRequested();
    /// "Open Settings" was pressed.
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDetail();

    QString detail_;
    Grant grant_ = Grant::unknown;
    QLabel* detailLabel_;
    Button* allow_;
    AllowedMark* allowed_;
    Button* openSettings_;
    QLabel* unavailable_;
};

} // namespace zoetra
