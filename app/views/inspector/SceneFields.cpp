#include "app/views/inspector/SceneFields.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/ColorField.hpp"
#include "app/views/inspector/SceneFacts.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/TwoColumns.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace zoetra {

SceneFields::SceneFields(const Selection& selection, EditHistory& history, SceneEdits& edits, std::string sceneId,
                         QWidget* parent)
    : QWidget(parent), selection_(selection), edits_(edits), sceneId_(std::move(sceneId)),
      length_(plainLabel(brand::monospacedFont(11.5), semantic::primaryText())),
      beats_(new ScrubField({.symbol = QStringLiteral("metronome"),
                             .step = 1,
                             .range = scrubNumbers::Range{sceneFacts::fewestBeats, sceneFacts::mostBeats},
                             .style = ScrubField::Style::number},
                            double(edits.sceneLengthInBeats()),
                            [this](double beats) {
                                if (const auto change = sceneFacts::lengthChange(beats, edits_.sceneLengthInBeats()))
                                    edits_.changeSceneLength(*change);
                            })),
      beatsCaption_(new Captioned(QStringLiteral("Beats"), beats_)),
      background_(
          new ColorField(QString(), [this](const QString& hex) { edits_.setSceneBackground(hex.toStdString()); }))
{
    auto* lengthBox = new Field(Field::lineHeight);
    lengthBox->row()->addWidget(length_);
    lengthBox->row()->addStretch(1);
    QGridLayout* grid = twoColumns::grid(8);
    twoColumns::place(*grid, 0, new Captioned(QStringLiteral("Length"), lengthBox));
    twoColumns::place(*grid, 1, beatsCaption_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addLayout(grid);
    column->addWidget(new Captioned(QStringLiteral("Background"), background_));
    connect(background_, &ColorField::pickStarted, &history, &EditHistory::hold);
    connect(background_, &ColorField::pickEnded, &history, &EditHistory::release);
    connect(background_, &ColorField::pickCancelled, &history, &EditHistory::cancelHold);
    refresh();
}

void SceneFields::refresh()
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene || scene->sceneId != sceneId_)
        return;
    length_->setText(QString::fromStdString(sceneFacts::lengthText(scene->duration)));
    beatsCaption_->setVisible(!scene->beats.empty());
    beats_->setValue(double(edits_.sceneLengthInBeats()));
    background_->setHex(QString::fromStdString(scene->background));
}

} // namespace zoetra
