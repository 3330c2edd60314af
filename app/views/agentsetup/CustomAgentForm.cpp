/*
 * Edits the custom agent's configuration directly in AgentChoice, without a save step, and
 * displays the state of its Test. A user's edit goes through editCustom() to setCustom(), and
 * customChanged brings the stored values back to the fields through showCustom(). That circle ends
 * because the fields are connected by signals that Qt emits for user input and not for changes
 * made in code. The form does not run the Test itself: it emits testRequested, and its owner
 * supplies each state through showTestResult().
 */
#include "app/views/agentsetup/CustomAgentForm.hpp"

#include "app/model/AgentSetup.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int formLabelWidth = 78;

QLabel* formLabel(const QString& text)
{
    auto* label = plainLabel(brand::systemFont(12), semantic::secondaryText(), text);
    label->setMinimumWidth(formLabelWidth);
    return label;
}

// Leaves a field alone when it already shows the text. QLineEdit::setText() moves the cursor to
// the end, so without the check a letter typed in the middle of a word would throw the cursor to
// the end once the edit came back through customChanged.
void setFieldText(QLineEdit& field, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (field.text() != value)
        field.setText(value);
}

// The position in allOutputFormats doubles as the combo box index, so the titles must stand in the
// same order as the formats.
int formatIndex(CustomAgentConfig::OutputFormat format)
{
    const auto& formats = CustomAgentConfig::allOutputFormats;
    return static_cast<int>(std::find(formats.begin(), formats.end(), format) - formats.begin());
}

// QLabel draws plain text in the WindowText role; changing a copy of the palette keeps the label's
// other colours.
void setResultColour(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

} // namespace

// One source for the wrapped label beside the check box and for the box's accessible name, so the
// two cannot drift apart.
QString CustomAgentForm::promptTitleText()
{
    return QStringLiteral("Send the prompt on standard input (otherwise use {prompt} in the arguments)");
}

QStringList CustomAgentForm::outputTitles()
{
    // The order here is a contract with allOutputFormats: picking the third title stores the
    // element at index 2. A new format needs its title at the matching position.
    return {QStringLiteral("Plain text"), QStringLiteral("Claude stream-json"), QStringLiteral("Codex JSON"),
            QStringLiteral("OpenCode JSON")};
}

// The widgets start without a parent and are adopted by the form through the grid and its nested
// rows.
CustomAgentForm::CustomAgentForm(AgentChoice& agents, AgentSetup& setup, QWidget* parent)
    : Card({.fill = brand::withOpacity(Qt::black, 0.035), .radius = 10}, parent), agents_(agents), setup_(setup),
      name_(new QLineEdit), executable_(new QLineEdit), choose_(new QPushButton(QStringLiteral("Choose\u2026"))),
      arguments_(new QLineEdit), promptOnStdin_(new QCheckBox),
      output_(new QComboBox), test_(new QPushButton(QStringLiteral("Test"))), spinner_(new Spinner),
      resultIcon_(new QLabel), result_(plainLabel(brand::systemFont(11), semantic::tertiaryText()))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    name_->setPlaceholderText(QStringLiteral("My agent"));
    executable_->setPlaceholderText(QStringLiteral("~/.local/bin/my-agent"));
    arguments_->setPlaceholderText(QStringLiteral("--cwd {project} --dangerously-skip-permissions"));
    name_->setAccessibleName(QStringLiteral("Name"));
    executable_->setAccessibleName(QStringLiteral("Executable"));
    arguments_->setAccessibleName(QStringLiteral("Arguments"));
    // The box has no text of its own, as its title is a separate label, so it needs this name for
    // screen readers.
    promptOnStdin_->setAccessibleName(promptTitleText());
    output_->setAccessibleName(QStringLiteral("Output"));
    // The titles have to be present before showCustom() below, because an index cannot be selected
    // in an empty combo box.
    output_->addItems(outputTitles());
    output_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* executableRow = new QHBoxLayout;
    executableRow->addWidget(executable_, 1);
    executableRow->addWidget(choose_);
    // A label uses the current row and the field after it advances the counter, so the pairs fill
    // rows 0 to 4 and the Test line lands in row 5.
    int row = 0;
    grid->addWidget(formLabel(QStringLiteral("Name")), row, 0);
    grid->addWidget(name_, row++, 1);
    grid->addWidget(formLabel(QStringLiteral("Executable")), row, 0);
    grid->addLayout(executableRow, row++, 1);
    grid->addWidget(formLabel(QStringLiteral("Arguments")), row, 0);
    grid->addWidget(arguments_, row++, 1);
    grid->addWidget(formLabel(QStringLiteral("Prompt")), row, 0);
    // The check box's title wraps within the form, beside the box.
    auto* promptRow = new QHBoxLayout;
    promptRow->setSpacing(6);
    promptRow->addWidget(promptOnStdin_, 0, Qt::AlignTop);
    auto* promptTitle = plainLabel(brand::systemFont(11.5), semantic::primaryText(), promptTitleText());
    promptTitle->setWordWrap(true);
    promptTitle->setBuddy(promptOnStdin_);
    promptRow->addWidget(promptTitle, 1);
    grid->addLayout(promptRow, row++, 1);
    // On Linux a combo box's name is the choice it shows: its label names it to screen readers.
    QLabel* outputLabel = formLabel(QStringLiteral("Output"));
    outputLabel->setBuddy(output_);
    grid->addWidget(outputLabel, row, 0);
    grid->addWidget(output_, row++, 1, Qt::AlignLeft);

    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    testRow->addWidget(test_);
    testRow->addWidget(spinner_);
    testRow->addWidget(resultIcon_);
    result_->setWordWrap(true);
    testRow->addWidget(result_, 1);
    // The Test line starts in the label column and spans both columns, which gives a long message
    // more width.
    grid->addLayout(testRow, row, 0, 1, 2);

    // textEdited is emitted for typing but not for setText(). With textChanged instead, filling
    // the fields from showCustom() would write back into the configuration.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editCustom([&](CustomAgentConfig& c) { c.name = text.toStdString(); }); });
    connect(executable_, &QLineEdit::textEdited, this, [this](const QString& text) {
        editCustom([&](CustomAgentConfig& c) { c.executable = text.toStdString(); });
    });
    connect(arguments_, &QLineEdit::textEdited, this, [this](const QString& text) {
        editCustom([&](CustomAgentConfig& c) { c.arguments = text.toStdString(); });
    });
    // clicked is likewise not emitted by setChecked(), whereas toggled would be.
    connect(promptOnStdin_, &QCheckBox::clicked, this,
            [this](bool on) { editCustom([&](CustomAgentConfig& c) { c.promptOnStdin = on; }); });
    // activated reports a choice made by the user, so setCurrentIndex() in showCustom() does not
    // come back as an edit.
    connect(output_, &QComboBox::activated, this, [this](int index) {
        editCustom([&](CustomAgentConfig& c) { c.output = CustomAgentConfig::allOutputFormats.at(index); });
    });
    // The form takes no result from this task; a changed program reaches the field through
    // customChanged.
    connect(choose_, &QPushButton::clicked, this, [this] { detach(setup_.chooseCustomExecutable()); });
    connect(test_, &QPushButton::clicked, this, &CustomAgentForm::testRequested);
    connect(&agents_, &AgentChoice::customChanged, this, &CustomAgentForm::showCustom);
    // customChanged covers later changes, so the stored values are loaded once by hand.
    showCustom();
    showTestResult(std::nullopt);
}

void CustomAgentForm::editCustom(const std::function<void(CustomAgentConfig&)>& edit)
{
    // The edit works on a copy of the whole current configuration, so changing one field keeps the
    // others as they are stored.
    CustomAgentConfig custom = agents_.custom();
    edit(custom);
    agents_.setCustom(std::move(custom));
}

void CustomAgentForm::showCustom()
{
    const CustomAgentConfig& custom = agents_.custom();
    setFieldText(*name_, custom.name);
    setFieldText(*executable_, custom.executable);
    setFieldText(*arguments_, custom.arguments);
    promptOnStdin_->setChecked(custom.promptOnStdin);
    output_->setCurrentIndex(formatIndex(custom.output));
    // The result is shown again because the Test button depends on the program text, which may
    // just have become empty or been filled in.
    showTestResult(testResult_);
}

void CustomAgentForm::showTestResult(const std::optional<agentSetupPlan::TestResult>& result)
{
    namespace test = agentSetupPlan::test;
    // showCustom() passes testResult_ itself, so result may refer to this very member; the
    // assignment then leaves its value unchanged.
    testResult_ = result;
    const bool running = result && std::holds_alternative<test::Running>(*result);
    // Test needs a program to run, and staying disabled during a run keeps the user from starting
    // a second one with this button.
    test_->setEnabled(!agents_.custom().executable.empty() && !running);
    spinner_->setVisible(running);
    result_->setVisible(!running);
    // The icon starts out hidden, so the running and idle states can return early; a finished run
    // shows it again below.
    resultIcon_->setVisible(false);
    // The label keeps its old text while it is hidden, so resultText() still returns the previous
    // message during a run.
    if (running)
        return;
    if (!result) {
        result_->setWordWrap(true);
        result_->setFont(brand::systemFont(11));
        setResultColour(*result_, semantic::tertiaryText());
        result_->setText(QStringLiteral("Working directory is the project; the environment is your login shell's."));
        return;
    }
    // Running and the empty state have returned by now, so a result that is not Passed must be
    // Failed, and the std::get below cannot throw.
    const auto* passed = std::get_if<test::Passed>(&*result);
    const QColor colour = passed ? semantic::green() : semantic::red();
    resultIcon_->setPixmap(symbols::icon(passed ? QStringLiteral("checkmark.circle.fill")
                                                : QStringLiteral("xmark.octagon.fill"),
                                         colour)
                               .pixmap(QSize(12, 12)));
    resultIcon_->setVisible(true);
    result_->setFont(brand::systemFont(12));
    result_->setWordWrap(!passed); // a reply in one line, a failure in at most two
    setResultColour(*result_, colour);
    const QString text = passed ? QStringLiteral("Replied: ") + QString::fromStdString(passed->reply)
                                : QString::fromStdString(std::get<test::Failed>(*result).message);
    result_->setText(text);
    // The limit is two lines of the font set above, so it has to be computed after setFont(). A
    // line spacing of 14.3 gives 28.6, rounded up to 29 so that the second line is not clipped.
    result_->setMaximumHeight(static_cast<int>(std::ceil(2 * QFontMetricsF(result_->font()).lineSpacing())));
}

QString CustomAgentForm::resultText() const { return result_->text(); }

// Asks whether the spinner would show if the form did, so the answer stays right while the form
// itself is hidden.
bool CustomAgentForm::resultRunning() const { return spinner_->isVisibleTo(this); }

} // namespace zoetra
