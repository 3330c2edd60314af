#include "app/views/strip/TransitionPicker.hpp"

#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/strip/TransitionLength.hpp"
#include "app/views/strip/TransitionTile.hpp"
#include "app/views/kit/TransitionStyle.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int pickerPadding = 14;
constexpr int pickerTileColumns = 3;
constexpr int pickerTileSpacing = 8;

} // namespace

TransitionPicker::TransitionPicker(const OpenProject& openProject, SceneEdits& edits, std::string after, bool embedded,
                                   QWidget* parent)
    : QWidget(parent), openProject_(openProject), edits_(edits), after_(std::move(after))
{
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    stack->setContentsMargins(0, 0, 0, 0);
    if (!embedded) {
        title_ = plainLabel(brand::systemFont(13, QFont::DemiBold), semantic::primaryText(),
                            QStringLiteral("Transition"));
        stack->addWidget(title_);
        stack->setContentsMargins(pickerPadding, pickerPadding, pickerPadding, pickerPadding);
        setFixedWidth(popoverWidth);
    }
    stack->addWidget(makeTileGrid());
    stack->addWidget(makeLengthRow());

    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.timeline)
            refresh();
    });
    refresh();
}

QWidget* TransitionPicker::makeTileGrid()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(pickerTileSpacing);
    tiles_.push_back(new TransitionTile(std::nullopt));
    for (const transitionStyle::Transition& transition : transitionStyle::all)
        tiles_.push_back(new TransitionTile(std::string(transition.type)));
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        TransitionTile* tile = tiles_[index];
        grid->addWidget(tile, static_cast<int>(index) / pickerTileColumns, static_cast<int>(index) % pickerTileColumns);
        connect(tile, &TransitionTile::clicked, this, [this, tile] { chooseType(tile->type()); });
    }
    // The grid at its own size, centred in whatever width the picker has.
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    return centred;
}

QWidget* TransitionPicker::makeLengthRow()
{
    lengthRow_ = new QWidget;
    auto* row = new QHBoxLayout(lengthRow_);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* label = plainLabel(brand::systemFont(12), semantic::secondaryText(), QStringLiteral("Length"));
    row->addWidget(label);
    row->addStretch(1);
    lengthMenu_ = new QComboBox;
    lengthMenu_->setAccessibleName(QStringLiteral("Length"));
    // On Linux a combo box's name is the choice it shows: its label names it to screen readers.
    label->setBuddy(lengthMenu_);
    for (const transitionLength::Choice& choice : transitionLength::choices)
        lengthMenu_->addItem(QString::fromUtf8(choice.title.data(), static_cast<int>(choice.title.size())));
    lengthMenu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(lengthMenu_, &QComboBox::activated, this, &TransitionPicker::chooseLength);
    row->addWidget(lengthMenu_);
    return lengthRow_;
}

void TransitionPicker::setAfter(std::string after)
{
    after_ = std::move(after);
    refresh();
}

void TransitionPicker::refresh()
{
    const std::optional<Timeline::Transition> stored = openProject_.transition(after_);
    const std::optional<std::string> currentType = stored ? std::optional(stored->type) : std::nullopt;
    for (TransitionTile* tile : tiles_)
        tile->setSelected(tile->type() == currentType);
    lengthRow_->setVisible(stored.has_value());
    const std::optional<std::size_t> choice = transitionLength::choiceOf(transitionLength::beatsOf(stored));
    lengthMenu_->setCurrentIndex(choice ? static_cast<int>(*choice) : -1);
}

void TransitionPicker::chooseType(const std::optional<std::string>& type)
{
    edits_.setTransition(after_, type, transitionLength::beatsOf(openProject_.transition(after_)));
}

void TransitionPicker::chooseLength(int index)
{
    const std::optional<Timeline::Transition> stored = openProject_.transition(after_);
    if (!stored || index < 0 || index >= static_cast<int>(transitionLength::choices.size()))
        return;
    edits_.setTransition(after_, stored->type, transitionLength::choices[static_cast<std::size_t>(index)].beats);
}

} // namespace zoetra
