#include "app/views/kit/WorkingStatus.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/ElidedLabel.hpp"
#include "app/views/kit/FadingText.hpp"
#include "app/views/kit/HiddenCharacters.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/StepBadge.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {

WorkingStatus::WorkingStatus(bool compact, QWidget* parent)
    : QWidget(parent), spinner_(new Spinner), title_(new ElidedLabel), detail_(new FadingText), badge_(new StepBadge)
{
    title_->setFont(brand::systemFont(compact ? 11.5 : 12, QFont::DemiBold));
    detail_->setFont(brand::systemFont(11));
    detail_->setColor(semantic::secondaryText());

    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(title_);
    lines->addWidget(detail_);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addLayout(lines);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    row->addStretch();
    badge_->hide();
}

void WorkingStatus::present(const workingStatusText::Shown& shown)
{
    shown_ = shown;
    title_->setText(QString::fromStdString(shown.title));
    // The detail is the agent's latest step, whose text the agent chose.
    detail_->setText(hiddenCharacters::marked(QString::fromStdString(shown.detail), hiddenCharacters::LineFeeds::mark));
    badge_->setVisible(shown.badge.has_value());
    badge_->setCount(QString::fromStdString(shown.badge.value_or("")));
    badge_->setToolTip(plainToolTip(QString::fromStdString(shown.badgeTooltip.value_or(""))));
}

} // namespace zoetra
