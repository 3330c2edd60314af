#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoetra {

class AgentPermissions;

/// The Permissions tab of the settings: three switches for what the agent may
/// do without asking, each with its help text, and the always-allowed rules
/// with "Remove". Everything shown is read from the agent permissions and
/// follows their changes at once (a rule added by an approval, a preset
/// chosen in the welcome flow).
class PermissionsSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* placeholder =
        "Nothing yet. Choose \u201CAlways Allow\u201D on a request to add it here.";

    explicit PermissionsSettings(AgentPermissions& permissions, QWidget* parent = nullptr);

    QCheckBox& webSwitch() const { return *web_; }
    QCheckBox& anyCommandSwitch() const { return *anyCommand_; }
    QCheckBox& everythingSwitch() const { return *everything_; }
    /// The rules as shown, in stored order; the placeholder alone when there are none.
    QStringList ruleTexts() const;
    /// The "Remove" button of the row at `index`; null when there is none.
    QPushButton* removeButton(int index) const;

private:
    void showSwitches();
    void showRules();

    AgentPermissions& permissions_;
    QCheckBox* web_;
    QCheckBox* anyCommand_;
    QCheckBox* everything_;
    QVBoxLayout* rules_;
};

} // namespace zoetra
