/*
 * Edits the custom agent's program and arguments in two fields tied both ways to AgentChoice,
 * which holds the values. Typing copies the stored set-up, changes one value and hands it back;
 * customChanged leads to showCustom, which refreshes both fields. Two things keep this from going
 * in circles: the fields listen to textEdited, which setText doesn't emit, and a field whose text
 * already matches is left alone.
 */
#include "app/views/onboarding/CustomAgentFields.hpp"

#include "app/model/AgentSetup.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Field.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zoetra {
namespace {

void setIfDifferent(QLineEdit& field, const std::string& text)
{
    // setText moves the cursor to the end and clears the undo history. With the cursor after "my"
    // in "my-agent", a needless refresh would throw it to the end while the user is typing.
    const QString value = QString::fromStdString(text);
    if (field.text() != value)
        field.setText(value);
}

/// `editor` in 13-point type, plain in a dark well that the caller places.
Field* darkField(QLineEdit* editor)
{
    editor->setFont(brand::systemFont(13));
    auto* well = new Field(0, Field::dark());
    // The fixed height keeps a layout from stretching the well, while its width stays free to fill
    // the row.
    well->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    well->row()->addWidget(Field::plain(editor, Field::dark()));
    return well;
}

} // namespace

CustomAgentFields::CustomAgentFields(AgentChoice& agents, AgentSetup& setup, QWidget* parent)
    : QWidget(parent), agents_(agents), setup_(setup), executable_(new QLineEdit), arguments_(new QLineEdit),
      choose_(new Button(Button::Kind::ghost, QStringLiteral("Choose\u2026")))
{
    setFixedWidth(fieldsWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* executableRow = new QHBoxLayout;
    executableRow->setSpacing(8);
    executable_->setPlaceholderText(QStringLiteral("Executable, e.g. ~/.local/bin/my-agent"));
    executable_->setAccessibleName(QStringLiteral("Executable"));
    // Must exist before the button is sized, since the button's height is read from the well.
    QWidget* executableWell = darkField(executable_);
    executableRow->addWidget(executableWell, 1);
    choose_->setFixedHeight(executableWell->sizeHint().height()); // as tall as the field it fills
    executableRow->addWidget(choose_, 0, Qt::AlignVCenter);
    column->addLayout(executableRow);

    arguments_->setPlaceholderText(QStringLiteral("Arguments \u2014 use {prompt} and {project}"));
    arguments_->setAccessibleName(QStringLiteral("Arguments"));
    column->addWidget(darkField(arguments_));

    auto* note = new QLabel(QStringLiteral("More options, like the output format, are in Settings \u203A Agent."));
    note->setFont(brand::systemFont(11));
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, brand::withOpacity(Qt::white, 0.4));
    note->setPalette(palette);
    column->addWidget(note);

    connect(executable_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Starts from the whole stored set-up, so the values that have no field here survive the
        // edit.
        CustomAgentConfig custom = agents_.custom();
        custom.executable = text.toStdString();
        agents_.setCustom(std::move(custom));
    });
    connect(arguments_, &QLineEdit::textEdited, this, [this](const QString& text) {
        CustomAgentConfig custom = agents_.custom();
        custom.arguments = text.toStdString();
        agents_.setCustom(std::move(custom));
    });
    // The handler takes no path back from the chooser; a newly chosen program reaches the field
    // through customChanged.
    connect(choose_, &QAbstractButton::clicked, this, [this] { detach(setup_.chooseCustomExecutable()); });
    connect(&agents_, &AgentChoice::customChanged, this, &CustomAgentFields::showCustom);
    // Fills the fields at once, since the signal reports later changes and not the values already
    // stored.
    showCustom();
}

void CustomAgentFields::showCustom()
{
    setIfDifferent(*executable_, agents_.custom().executable);
    setIfDifferent(*arguments_, agents_.custom().arguments);
}

} // namespace zoetra
