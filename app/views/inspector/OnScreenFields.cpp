/*
 * Shows when a layer is on screen as a bar and two boxed times, all taken from one span. The
 * constructor only builds the widgets; show() fills them, and has to be called again after a
 * change to the layer or its scene, since no reference to either is kept.
 */
#include "app/views/inspector/OnScreenFields.hpp"

#include "app/views/inspector/Captioned.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/inspector/MotionFacts.hpp"
#include "app/views/inspector/TimeField.hpp"
#include "app/views/inspector/TimingBar.hpp"
#include "app/views/inspector/TwoColumns.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace zoetra {
namespace {

// The stretch of 1 lets the time take the whole width of its one-line well.
QWidget* boxedTime(TimeField* field)
{
    auto* box = new Field(Field::lineHeight);
    box->row()->addWidget(field, 1);
    return box;
}

} // namespace

OnScreenFields::OnScreenFields(QWidget* parent)
    : QWidget(parent), bar_(new TimingBar), enters_(new TimeField), leaves_(new TimeField)
{
    QGridLayout* grid = twoColumns::grid(8);
    twoColumns::place(*grid, 0, new Captioned(QStringLiteral("Enters"), boxedTime(enters_)));
    twoColumns::place(*grid, 1, new Captioned(QStringLiteral("Leaves"), boxedTime(leaves_)));
    QLabel* hint = plainLabel(brand::systemFont(10.5), semantic::tertiaryText(),
                              QStringLiteral("Drag the layer's bar in the timeline to change when it's on screen. "
                                             "It snaps to the beat."));
    hint->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(bar_);
    column->addLayout(grid);
    column->addWidget(hint);
}

void OnScreenFields::show(const ResolvedScene::Layer& layer, const ResolvedScene& scene)
{
    // The span is already cut to the scene, so the bar and both times agree: a layer that leaves
    // at 6 s in a scene of 4 s shows 4.
    const motionFacts::Span span = motionFacts::onScreen(layer, scene.duration);
    bar_->show(span.start, span.end, scene.duration, scene.beats);
    enters_->show(span.start, scene.beats);
    leaves_->show(span.end, scene.beats);
}

} // namespace zoetra
