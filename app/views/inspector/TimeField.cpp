#include "app/views/inspector/TimeField.hpp"

#include "app/views/inspector/MotionFacts.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {

TimeField::TimeField(QWidget* parent)
    : QWidget(parent), time_(plainLabel(brand::monospacedFont(11.5), semantic::primaryText())),
      beat_(plainLabel(brand::monospacedFont(10.5), semantic::secondaryText()))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(time_);
    row->addStretch(1);
    row->addWidget(beat_);
}

void TimeField::show(double seconds, const std::vector<double>& beats)
{
    time_->setText(QString::fromStdString(motionFacts::secondsText(seconds)));
    const std::optional<int> beat = motionFacts::beatAt(seconds, beats);
    beat_->setText(beat ? QString::fromStdString(motionFacts::beatText(*beat)) : QString());
    beat_->setVisible(beat.has_value());
}

QString TimeField::timeText() const { return time_->text(); }

QString TimeField::beatText() const { return beat_->text(); }

} // namespace zoetra
