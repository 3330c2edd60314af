#include "app/views/settings/PermissionsSettings.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/Section.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "kit/agents/AgentPermissions.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int permissionsFormWidth = 520;

/// A titled group of the form, with an optional footer under it.
QVBoxLayout* addSettingsSection(QVBoxLayout& form, const QString& header, const QString& footer = {})
{
    auto* box = new QGroupBox;
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(10);
    form.addWidget(new Section(header, box, Section::window()));
    if (!footer.isEmpty())
        form.addWidget(plainLabel(brand::systemFont(11.5), semantic::secondaryText(), footer));
    return rows;
}

/// A switch with its title, and its help text beneath.
QCheckBox* addSwitch(QVBoxLayout& rows, const QString& title, const QString& help)
{
    auto* toggle = new QCheckBox(title);
    toggle->setFont(brand::systemFont(13));
    rows.addWidget(toggle);
    auto* helpText = plainLabel(brand::systemFont(11.5), semantic::secondaryText(), help);
    helpText->setWordWrap(true);
    helpText->setContentsMargins(24, 0, 0, 0);
    rows.addWidget(helpText);
    return toggle;
}

void clearRuleRows(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

PermissionsSettings::PermissionsSettings(AgentPermissions& permissions, QWidget* parent)
    : QWidget(parent), permissions_(permissions)
{
    setFixedWidth(permissionsFormWidth);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(8);

    QVBoxLayout* switches = addSettingsSection(*form, QStringLiteral("The agent can, without asking"),
                                               QStringLiteral("Anything else asks for your approval in the chat the first time."));
    web_ = addSwitch(*switches, QStringLiteral("Use the web"),
                     QStringLiteral("Download fonts, logos and images the video needs."));
    anyCommand_ = addSwitch(*switches, QStringLiteral("Run any command"),
                            QStringLiteral("Skip approval for everything the agent runs on your computer."));
    everything_ = addSwitch(*switches, QStringLiteral("Approve everything automatically"),
                            QStringLiteral("The agent never stops to ask. Fastest, but it acts on your computer "
                                           "without checking with you."));
    form->addSpacing(12);
    rules_ = addSettingsSection(*form, QStringLiteral("Always allowed"));
    form->addStretch();

    connect(web_, &QCheckBox::clicked, this, [this](bool on) { permissions_.setWebAccess(on); });
    connect(anyCommand_, &QCheckBox::clicked, this, [this](bool on) { permissions_.setAnyCommand(on); });
    connect(everything_, &QCheckBox::clicked, this, [this](bool on) { permissions_.setApproveEverything(on); });
    for (auto signal : {&AgentPermissions::webAccessChanged, &AgentPermissions::anyCommandChanged,
                        &AgentPermissions::approveEverythingChanged, &AgentPermissions::revisionChanged})
        connect(&permissions_, signal, this, &PermissionsSettings::showSwitches);
    connect(&permissions_, &AgentPermissions::rememberedChanged, this, &PermissionsSettings::showRules);
    showSwitches();
    showRules();
}

void PermissionsSettings::showSwitches()
{
    web_->setChecked(permissions_.webAccess());
    anyCommand_->setChecked(permissions_.anyCommand());
    everything_->setChecked(permissions_.approveEverything());
}

void PermissionsSettings::showRules()
{
    clearRuleRows(*rules_);
    const auto& remembered = permissions_.remembered();
    if (remembered.empty()) {
        auto* empty = plainLabel(brand::systemFont(12), semantic::secondaryText(), QString::fromUtf8(placeholder));
        empty->setWordWrap(true);
        rules_->addWidget(empty);
        return;
    }
    for (const std::string& rule : remembered) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(plainLabel(brand::monospacedFont(12), semantic::primaryText(),
                                   QString::fromStdString(AgentPermissions::describe(rule))));
        line->addStretch();
        auto* remove = new Button(Button::Kind::destructive, QStringLiteral("Remove"));
        line->addWidget(remove);
        connect(remove, &QPushButton::clicked, this, [this, rule] { permissions_.forget(rule); });
        rules_->addWidget(row);
    }
}

QStringList PermissionsSettings::ruleTexts() const
{
    QStringList texts;
    for (int index = 0; index < rules_->count(); ++index) {
        QWidget* row = rules_->itemAt(index)->widget();
        if (auto* label = qobject_cast<QLabel*>(row))
            texts.append(label->text());
        else if (auto* text = row->findChild<QLabel*>())
            texts.append(text->text());
    }
    return texts;
}

QPushButton* PermissionsSettings::removeButton(int index) const
{
    if (index < 0 || index >= rules_->count())
        return nullptr;
    return rules_->itemAt(index)->widget()->findChild<QPushButton*>();
}

} // namespace zoetra
