#include "app/views/chat/ActivityRow.hpp"

#include "app/views/chat/ActivityText.hpp"
#include "app/views/chat/ChatTextPage.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/DisclosureChevron.hpp"
#include "app/views/kit/HiddenCharacters.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace zoetra {
namespace {

/// The most of a step's text its line and tooltip show: a tool's name and
/// what it works on, never a file's whole text.
constexpr std::size_t stepBytes = 2000;

/// A button drawn entirely by the widgets laid out in it; its whole rectangle takes clicks.
class ActivityTitleButton : public QAbstractButton {
protected:
    void paintEvent(QPaintEvent*) override {}
};

QLabel* secondaryLabel(const QFont& font)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, semantic::secondaryText());
    label->setPalette(palette);
    return label;
}

} // namespace

ActivityRow::ActivityRow(std::vector<ChatItem> items, bool running, QWidget* parent)
    : QWidget(parent), running_(running), titleButton_(new ActivityTitleButton), spinner_(new Spinner),
      checkMark_(new QLabel), title_(secondaryLabel(brand::systemFont(12, QFont::Medium))), chevron_(new DisclosureChevron(9, semantic::secondaryText())),
      steps_(new QWidget), showMore_(new Button(Button::Kind::borderless, QStringLiteral("Show more")))
{
    checkMark_->setPixmap(symbols::icon(QStringLiteral("checkmark.circle.fill"), semantic::tertiaryText()).pixmap(13, 13));
    auto* titleLine = new QHBoxLayout(titleButton_);
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(7);
    titleLine->addWidget(spinner_);
    titleLine->addWidget(checkMark_);
    titleLine->addWidget(title_);
    titleLine->addWidget(chevron_);
    titleLine->addStretch();
    titleButton_->setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*titleButton_);
    connect(titleButton_, &QAbstractButton::clicked, this, &ActivityRow::toggle);

    auto* stepList = new QVBoxLayout(steps_);
    stepList->setContentsMargins(22, 0, 0, 0);
    stepList->setSpacing(4);
    stepList->addWidget(showMore_, 0, Qt::AlignLeft);
    showMore_->hide();
    connect(showMore_, &QAbstractButton::clicked, this, &ActivityRow::showMore);
    steps_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(titleButton_);
    column->addWidget(steps_);
    present(items, running);
}

void ActivityRow::present(const std::vector<ChatItem>& items, bool running)
{
    const auto kept = std::mismatch(items_.begin(), items_.end(), items.begin(), items.end()).first;
    const bool stepsChanged = items != items_;
    if (!stepsChanged && running == running_ && !title_->text().isEmpty())
        return;
    const auto changedFrom = std::size_t(kept - items_.begin());
    items_ = items;
    running_ = running;
    showTitle();
    if (stepsChanged)
        showSteps(changedFrom);
}

QString ActivityRow::title() const { return title_->text(); }

QList<QLabel*> ActivityRow::stepLabels() const
{
    return steps_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
}

bool ActivityRow::showsSpinner() const { return !spinner_->isHidden(); }

void ActivityRow::toggle() { setExpanded(!expanded_); }

void ActivityRow::setExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    showTitle();
    showSteps(made_);
    steps_->setVisible(expanded_);
    emit expandedChanged(expanded_);
}

void ActivityRow::showTitle()
{
    spinner_->setVisible(running_);
    checkMark_->setVisible(!running_);
    title_->setText(QString::fromStdString(activityText::title(running_, items_.size())));
    titleButton_->setEnabled(!items_.empty());
    chevron_->setVisible(!items_.empty());
    chevron_->setOpen(expanded_);
}

void ActivityRow::showSteps(std::size_t changedFrom)
{
    if (changedFrom < made_) {
        for (QLabel* step : stepLabels())
            delete step;
        made_ = 0;
    }
    auto* list = static_cast<QVBoxLayout*>(steps_->layout());
    const std::size_t wanted = expanded_ ? std::min(items_.size(), listed_) : made_;
    for (; made_ < wanted; ++made_) {
        const ChatItem& item = items_[made_];
        QLabel* step = secondaryLabel(brand::systemFont(12));
        const std::string_view text = chatTextPage::head(item.text, stepBytes);
        step->setText(hiddenCharacters::marked(QString::fromStdString(activityText::phrase(text)),
                                               hiddenCharacters::LineFeeds::mark));
        step->setToolTip(plainToolTip(hiddenCharacters::marked(QString::fromUtf8(text.data(), qsizetype(text.size())))));
        list->insertWidget(int(made_), step);
    }
    showMore_->setVisible(expanded_ && made_ < items_.size());
}

void ActivityRow::showMore()
{
    listed_ += stepPage;
    showSteps(made_);
}

} // namespace zoetra
