/*
 * Paints the scenes' segments and the target marker on a track, with three labels in a row
 * beneath. The track and the labels share no computed state: each asks pacingPlan::layout for its
 * own result from the same project, the track at every paint and the labels in refresh(). A resize
 * therefore needs no refresh, while a change of the model does, since refresh() sets the texts and
 * schedules the repaint. Both classes keep a reference to the project, which has to outlive them.
 */
#include "app/views/storyboard/PacingBar.hpp"

#include "app/model/OpenProject.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/storyboard/PacingPlan.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace zoetra {
namespace {

/// The track, the segments and the target marker, drawn from the model at every paint.
class PacingTrack : public QWidget {
public:
    explicit PacingTrack(const OpenProject& openProject) : openProject_(openProject)
    {
        setFixedHeight(static_cast<int>(pacingPlan::markerHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without a storyboard the target counts as 0, which gives no marker; without a video the
        // length counts as 0.
        const double target = openProject_.storyboard() ? openProject_.storyboard()->targetSeconds : 0;
        const double total = openProject_.video() ? openProject_.video()->duration : 0;
        // For a 30 s target, a 24 s video and a width of 600, the whole bar stands for 30 s: a 6 s
        // scene without overlap is 6 / 30 * 600 - 2 = 118 wide, and the marker starts at 600 -
        // 0.75 = 599.25.
        const pacingPlan::Layout layout = pacingPlan::layout(target, total, openProject_.scenes(), width());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The widget is as tall as the marker, so the bar is centred in it: (16 - 10) / 2 leaves 3
        // above and below.
        const double top = (height() - pacingPlan::barHeight) / 2;
        const double radius = pacingPlan::barHeight / 2;
        painter.setBrush(brand::withOpacity(Qt::black, 0.06));
        painter.drawRoundedRect(QRectF(0, top, width(), pacingPlan::barHeight), radius, radius);
        for (const pacingPlan::Segment& segment : layout.segments) {
            painter.setBrush(brand::withOpacity(semantic::accent(), segment.opacity));
            painter.drawRoundedRect(QRectF(segment.x, top, segment.width, pacingPlan::barHeight), 3, 3);
        }
        if (layout.markerX) {
            painter.setBrush(brand::withOpacity(Qt::black, 0.6));
            painter.drawRect(QRectF(*layout.markerX, 0, pacingPlan::markerWidth, pacingPlan::markerHeight));
        }
    }

private:
    const OpenProject& openProject_;
};

} // namespace

PacingBar::PacingBar(const OpenProject& openProject, QWidget* parent)
    : QWidget(parent), openProject_(openProject), bar_(new PacingTrack(openProject)),
      length_(plainLabel(brand::systemFont(11, QFont::Medium), semantic::primaryText())),
      target_(plainLabel(brand::systemFont(11), semantic::secondaryText())),
      count_(plainLabel(brand::systemFont(11), semantic::secondaryText()))
{
    auto* labels = new QHBoxLayout;
    labels->setSpacing(8);
    labels->addWidget(length_);
    labels->addWidget(target_);
    labels->addStretch(1);
    labels->addWidget(count_);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // The marker stands 3 points out of the 10-point bar on both sides.
    stack->setSpacing(5 - 3);
    stack->addWidget(bar_);
    stack->addLayout(labels);
    // Runs after the layouts are in place: the labels are children by now, so setVisible(true) on
    // the target label cannot open it as a window of its own.
    refresh();
}

void PacingBar::refresh()
{
    const double target = openProject_.storyboard() ? openProject_.storyboard()->targetSeconds : 0;
    const double total = openProject_.video() ? openProject_.video()->duration : 0;
    // Only the texts are used here and they do not depend on the width, so it does not matter that
    // the bar may not be laid out yet.
    const pacingPlan::Layout layout = pacingPlan::layout(target, total, openProject_.scenes(), bar_->width());
    length_->setText(QString::fromStdString(layout.lengthText));
    target_->setText(QString::fromStdString(layout.targetText.value_or("")));
    target_->setVisible(layout.targetText.has_value());
    count_->setText(QString::fromStdString(layout.countText));
    bar_->update();
}

QString PacingBar::lengthText() const { return length_->text(); }

// Asks isHidden(), not isVisible(), so the text can be read even while the window itself is not
// shown.
QString PacingBar::targetText() const { return target_->isHidden() ? QString() : target_->text(); }

QString PacingBar::countText() const { return count_->text(); }

} // namespace zoetra
