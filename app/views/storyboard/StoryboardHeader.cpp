/*
 * Lays out the board's top row once and then redraws it in place. The constructor builds the title
 * block and every action control, shown or not, and refresh() reads the model, stores the chosen
 * action in `action_` and makes just the control of that kind visible. Nothing here listens to the
 * model, so the owner has to call refresh() after a change. Clicks go straight to the video
 * generation or the storyboard requests and alter no widget here; the header shows their effect at
 * the next refresh().
 */
#include "app/views/storyboard/StoryboardHeader.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolLabel.hpp"
#include "app/views/storyboard/PacingBar.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zoetra {
namespace {

constexpr int titleBlockWidth = 360;

// A string_view need not end in a null character, so its length is passed along with its data.
QString headerText(std::string_view view) { return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size())); }

} // namespace

// refresh() comes last because it uses every widget the two make functions create, and because by
// then the layouts have given each of them a parent: setVisible(true) on a widget without one
// would open it as a window.
StoryboardHeader::StoryboardHeader(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), pacing_(new PacingBar(concerns.openProject))
{
    // The window's background, so the board does not show through between the controls.
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 14, 22, 14);
    row->setSpacing(18);
    row->addWidget(makeTitleBlock(), 0, Qt::AlignVCenter);
    row->addWidget(pacing_, 1, Qt::AlignVCenter);
    row->addWidget(makeActions(), 0, Qt::AlignVCenter);
    refresh();
}

QWidget* StoryboardHeader::makeTitleBlock()
{
    auto* block = new QWidget;
    titleBlock_ = block;
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    title_ = plainLabel(brand::systemFont(17, QFont::DemiBold), semantic::primaryText());
    prompt_ = plainLabel(brand::systemFont(12), semantic::secondaryText());
    // With its width ignored, a long prompt cannot push the block wider; refresh() sets the
    // block's width instead.
    prompt_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stack->addWidget(title_);
    stack->addWidget(prompt_);
    return block;
}

// Creates all the controls side by side in one layout. Hidden widgets take no room in a Qt layout,
// so the row is as wide as the control refresh() leaves visible.
QWidget* StoryboardHeader::makeActions()
{
    auto* actions = new QWidget;
    auto* stack = new QHBoxLayout(actions);
    stack->setContentsMargins(0, 0, 0, 0);

    drafting_ = new SymbolLabel(QStringLiteral("sparkles"), brand::systemFont(12, QFont::Medium),
                                semantic::secondaryText());
    static_cast<SymbolLabel*>(drafting_)->setText(headerText(headerAction::draftingText));

    auto* generate = new Button(Button::Kind::accent, headerText(headerAction::generateText), Button::Size::large);
    generate->setSymbol(QStringLiteral("wand.and.stars"));
    generate_ = generate;
    generate_->setToolTip(headerText(headerAction::generateTooltip));
    connect(generate_, &QPushButton::clicked, this, [this] { concerns_.videoGeneration.generateVideo(); });

    resume_ = new Button(Button::Kind::accent, headerText(headerAction::resumeText));
    // Resuming makes the same call as a first start; the two buttons differ here in words, symbol
    // and size, not in what they ask for.
    connect(resume_, &QPushButton::clicked, this, [this] { concerns_.videoGeneration.generateVideo(); });

    progressRow_ = new QWidget;
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(10);
    progress_ = new QProgressBar;
    // A thousand steps let the bar move by tenths of a percent; refresh() scales the fraction to
    // match.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedSize(120, 6);
    phase_ = plainLabel(brand::systemFont(12, QFont::Medium), semantic::secondaryText());
    stop_ = new QPushButton(headerText(headerAction::stopText));
    connect(stop_, &QPushButton::clicked, this, [this] { concerns_.videoGeneration.stopGeneration(); });
    progress->addWidget(progress_);
    progress->addWidget(phase_);
    progress->addWidget(stop_);

    // Made without words: refresh() fills in the text, the tooltip and whether it can be clicked,
    // since these come with the action.
    auto* update = new Button(Button::Kind::accent, QString());
    update->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    update_ = update;
    connect(update_, &QPushButton::clicked, this, [this] { concerns_.storyboardRequests.updateChangedScenes(); });

    ready_ = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), brand::systemFont(12, QFont::Medium),
                             semantic::green());
    static_cast<SymbolLabel*>(ready_)->setText(headerText(headerAction::readyText));

    for (QWidget* shown : {drafting_, static_cast<QWidget*>(generate_), static_cast<QWidget*>(resume_), progressRow_,
                           static_cast<QWidget*>(update_), ready_})
        stack->addWidget(shown);
    return actions;
}

// The order matters: the title and the full prompt are set before the width is measured from them,
// and the width is fixed before showPrompt() cuts the prompt to it. Without a brief the prompt is
// empty and its label hidden.
void StoryboardHeader::refresh()
{
    const std::optional<Project>& project = concerns_.openProject.project();
    title_->setText(project ? QString::fromStdString(project->timeline.name) : QStringLiteral("Storyboard"));
    fullPrompt_ = concerns_.openProject.brief() ? QString::fromStdString(concerns_.openProject.brief()->prompt) : QString();
    prompt_->setVisible(concerns_.openProject.brief().has_value());
    // As wide as the longer line needs, at most 360; the prompt is cut to fit.
    const QString oneLine = QString(fullPrompt_).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // With a title 120 wide and a prompt of 180 the block becomes 182 wide; with a prompt of 500
    // it stops at 360. The 2 extra keep the longer line from being cut by rounding.
    const int wanted = std::max(title_->fontMetrics().horizontalAdvance(title_->text()),
                                prompt_->fontMetrics().horizontalAdvance(oneLine)) + 2;
    titleBlock_->setFixedWidth(std::min(titleBlockWidth, wanted));
    showPrompt();

    action_ = headerAction::action(concerns_.openProject.storyboard(), !concerns_.openProject.scenes().empty(),
                                   concerns_.agentAvailability.installation().has_value(),
                                   concerns_.generation.state(), concerns_.draftingEnded());
    using headerAction::Kind;
    drafting_->setVisible(action_.kind == Kind::drafting);
    generate_->setVisible(action_.kind == Kind::generate);
    generate_->setEnabled(action_.enabled);
    resume_->setVisible(action_.kind == Kind::resume);
    progressRow_->setVisible(action_.kind == Kind::progress);
    update_->setVisible(action_.kind == Kind::update);
    ready_->setVisible(action_.kind == Kind::ready);
    if (action_.kind == Kind::progress) {
        // A fraction of 0.4567 becomes 456.7 and is rounded to step 457.
        progress_->setValue(static_cast<int>(std::lround(action_.fraction * 1000)));
        phase_->setText(QString::fromStdString(action_.text));
        // The phase is never cut: the pacing bar gives way.
        phase_->setMinimumWidth(phase_->sizeHint().width());
    }
    if (action_.kind == Kind::update) {
        update_->setText(QString::fromStdString(action_.text));
        update_->setEnabled(action_.enabled);
        update_->setToolTip(QString::fromStdString(action_.reason));
    }
    pacing_->refresh();
}

QString StoryboardHeader::title() const { return title_->text(); }

// isHidden() tells whether the label itself was hidden, so the answer is right even before the
// window is on screen, when isVisible() would be false for everything.
QString StoryboardHeader::prompt() const { return prompt_->isHidden() ? QString() : prompt_->text(); }

// Relies on refresh() showing one control at a time: the first that is not hidden is the answer,
// and null means the action's kind has no control here.
QWidget* StoryboardHeader::actionWidget() const
{
    for (QWidget* candidate : {drafting_, static_cast<QWidget*>(generate_), static_cast<QWidget*>(resume_),
                               progressRow_, static_cast<QWidget*>(update_), ready_})
        if (!candidate->isHidden())
            return candidate;
    return nullptr;
}

// Needs the width refresh() has just fixed. It reads the maximum width, which setFixedWidth() sets
// at once, whereas width() may still be the old one until the layout runs. The tooltip keeps the
// whole prompt with its line breaks.
void StoryboardHeader::showPrompt()
{
    // One line, cut with an ellipsis where the title block ends.
    const int room = titleBlock_->maximumWidth();
    const QString oneLine = QString(fullPrompt_).replace(QLatin1Char('\n'), QLatin1Char(' '));
    prompt_->setText(prompt_->fontMetrics().elidedText(oneLine, Qt::ElideRight, room));
    prompt_->setToolTip(plainToolTip(fullPrompt_));
}

} // namespace zoetra
