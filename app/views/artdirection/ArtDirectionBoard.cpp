/*
 * Builds the editing sections once and then only refills them. User input goes one way, from a
 * card's or field's signal through an edit to art_.update(); display goes the other way, when
 * refresh() reads the art direction and pushes it into the widgets. The handlers here never touch
 * the cards themselves, so an added or removed entry shows up at the next refresh(). In the three
 * lists a card's position in its vector, its place in the layout and the entry it edits are the
 * same index, and matchCardCount() keeps it so by growing and shrinking only at the end.
 */
#include "app/views/artdirection/ArtDirectionBoard.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/kit/AdaptiveGrid.hpp"
#include "app/views/artdirection/AddCard.hpp"
#include "app/views/artdirection/ArtDirectionBinding.hpp"
#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/artdirection/BoardSection.hpp"
#include "app/views/artdirection/GrowingTextField.hpp"
#include "app/views/artdirection/LogoTile.hpp"
#include "app/views/artdirection/LookPreview.hpp"
#include "app/views/artdirection/NoteCard.hpp"
#include "app/views/artdirection/RuleCard.hpp"
#include "app/views/artdirection/SwatchCard.hpp"
#include "app/views/artdirection/TextStyleCard.hpp"
#include "app/views/kit/fonts/FontLibrary.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/WorkingShimmer.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace zoetra {
namespace {

using artDirectionPlan::Section;
namespace edits = artDirectionEdits;

/// Keeps one card per entry: makes the missing ones (`make` gets the index)
/// and retires the surplus ones. A retired card may be the one whose button
/// is reporting its removal right now, so it goes later.
template <class Card, class Make>
void matchCardCount(std::vector<Card*>& cards, std::size_t count, QLayout* layout, Make make)
{
    // Cards go from the end whichever entry was removed, because each card is tied to an index and
    // not to a value. The survivors get their shifted values from the caller's loop afterwards.
    while (cards.size() > count) {
        Card* surplus = cards.back();
        cards.pop_back();
        // Taken out of the layout and hidden at once, since the deferred deletion only happens
        // when control is back in the event loop.
        layout->removeWidget(surplus);
        surplus->hide();
        surplus->deleteLater();
    }
    // The size before the push is the new card's index. `make` has to put the card into the layout
    // itself and return it; only the vector is handled here.
    while (cards.size() < count)
        cards.push_back(make(cards.size()));
}

// Gives the owner a column layout without outer margins, so nested columns line up with their
// surroundings and only the spacing separates items.
QVBoxLayout* boardColumn(QWidget* owner, int spacing)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The sections are stacked in the order of these calls. refresh() has to come last: it
// dereferences the widgets that the make functions create, indexes rules_ and looks up a shimmer
// for each section. `chooseLogo` is handed on to its button rather than kept as a member.
ArtDirectionBoard::ArtDirectionBoard(ProjectArtDirection& art, const OpenProject& openProject,
                                     std::shared_ptr<FileChooser> files, FontPicker::Import importFont,
                                     std::function<void()> chooseLogo, QWidget* parent)
    : QWidget(parent), art_(art), openProject_(openProject), files_(std::move(files)), importFont_(std::move(importFont))
{
    QVBoxLayout* column = boardColumn(this, 34);
    column->addWidget(section(Section::mood, makeMood()));
    column->addWidget(section(Section::palette, makePalette()));
    column->addWidget(section(Section::typography, makeTypography()));
    column->addWidget(section(Section::rules, makeRules()));
    column->addWidget(section(Section::logo, makeLogo(std::move(chooseLogo))));
    column->addWidget(section(Section::notes, makeNotes()));
    refresh();
}

QWidget* ArtDirectionBoard::section(Section section, QWidget* content)
{
    // The text is passed as a bare pointer, so the plan's titles and hints must end in a null
    // character.
    auto* block = new BoardSection(QString::fromUtf8(artDirectionPlan::title(section).data()),
                                   QString::fromUtf8(artDirectionPlan::hint(section).data()), content);
    // Filed under its section so that refresh() can switch it; the block is the shimmer's
    // constructor argument, so it must exist first.
    shimmers_[section] = new WorkingShimmer(block, 12, 0.5);
    return block;
}

QWidget* ArtDirectionBoard::makeMood()
{
    QFont font = brand::systemFont(24, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    mood_ = new GrowingTextField(QStringLiteral("Calm, precise, confident \u2014 a product launch."), font, 2, 6);
    mood_->setAccessibleName(QStringLiteral("Mood"));
    auto* moodCard = new BoardCard;
    moodCard->setMinimumHeight(170);
    QVBoxLayout* moodColumn = boardColumn(moodCard, 0);
    moodColumn->setContentsMargins(20, 20, 20, 20);
    moodColumn->addWidget(mood_);
    moodColumn->addStretch(1);
    // Writes the whole text on each edit, not a difference. The binding is made on the spot and
    // holds only a reference to art_ and the field, so nothing has to be stored between edits.
    connect(mood_, &GrowingTextField::edited, this, [this](const QString& text) {
        artDirectionBinding::bind(art_, &ArtDirection::mood).set(text.toStdString());
    });

    // Starts out empty; refresh() supplies the art, the project's root and the title.
    moodPreview_ = new LookPreview({}, {}, std::nullopt);
    moodPreview_->setFixedSize(300, 170);
    moodPreview_->setToolTip(QStringLiteral("A quick preview of the palette and headline type"));

    auto* mood = new QWidget;
    auto* row = new QHBoxLayout(mood);
    // Room under the preview for its shadow (10 of blur, 4 down).
    row->setContentsMargins(0, 0, 0, 14);
    row->setSpacing(18);
    // The card has the only stretch, so it takes the width that the fixed 300 preview and the
    // spacing leave over.
    row->addWidget(moodCard, 1, Qt::AlignTop);
    row->addWidget(moodPreview_, 0, Qt::AlignTop);
    return mood;
}

QWidget* ArtDirectionBoard::makePalette()
{
    auto* palette = new QWidget;
    paletteGrid_ = new AdaptiveGrid({.minimumColumn = 150, .gap = 14, .evenRows = true}, palette);
    addColour_ = new AddCard(QStringLiteral("Add colour"), SwatchCard::cardHeight());
    // The add card is the first item in the grid and stays last: each swatch card is inserted at
    // its own index, which is in front of it. The typography and notes columns rely on the same
    // order.
    paletteGrid_->addWidget(addColour_);
    // Only the project's list grows here; refreshPalette() makes the card once it finds one entry
    // more than there are cards.
    connect(addColour_, &QAbstractButton::clicked, this,
            [this] { art_.update(edits::append(&ArtDirection::palette, edits::newSwatch())); });
    return palette;
}

QWidget* ArtDirectionBoard::makeTypography()
{
    auto* typography = new QWidget;
    typographyColumn_ = boardColumn(typography, 12);
    addTextStyle_ = new AddCard(QStringLiteral("Add text style"), 56);
    typographyColumn_->addWidget(addTextStyle_);
    connect(addTextStyle_, &QAbstractButton::clicked, this,
            [this] { art_.update(edits::append(&ArtDirection::typography, edits::newTextStyle())); });
    return typography;
}

QWidget* ArtDirectionBoard::makeRules()
{
    struct Rule {
        const char* title;
        const char* symbol;
        const char* placeholder;
        edits::TextField field;
    };
    // The order matters: refresh() fills rules_[0], rules_[1] and rules_[2] with layout, motion
    // and cuts, so a row moved here must move there as well.
    const Rule rules[] = {
        {"Layout", "square.grid.3x3", "Grid, positions and composition.", &ArtDirection::layout},
        {"Motion", "wind", "Eases, staggers, holds and how it meets the music.", &ArtDirection::motion},
        {"Cuts", "scissors", "How one scene hands off to the next.", &ArtDirection::cuts},
    };
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    for (const Rule& rule : rules) {
        auto* card = new RuleCard(QString::fromUtf8(rule.title), QString::fromUtf8(rule.symbol),
                                  QString::fromUtf8(rule.placeholder));
        // The field is captured by value because `rules` is a local array that is gone by the time
        // the signal fires.
        connect(card, &RuleCard::textEdited, this, [this, field = rule.field](const QString& text) {
            artDirectionBinding::bind(art_, field).set(text.toStdString());
        });
        line->addWidget(card, 1, Qt::AlignTop);
        rules_.push_back(card);
    }
    return row;
}

QWidget* ArtDirectionBoard::makeLogo(std::function<void()> chooseLogo)
{
    logoTile_ = new LogoTile;
    logoName_ = plainLabel(brand::systemFont(13, QFont::DemiBold), semantic::primaryText());
    // Created without a label: refreshLogo() sets its text, the logo's name and whether the remove
    // button shows.
    chooseLogo_ = new QPushButton;
    removeLogo_ = new Button(Button::Kind::destructive, QStringLiteral("Remove"));
    logoNotes_ = new GrowingTextField(
        QStringLiteral("How it appears \u2014 e.g. the wordmark rises from a mask, then the dot drops in."),
        brand::systemFont(13), 2, 6);
    logoNotes_->setAccessibleName(QStringLiteral("How the logo appears"));

    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    nameRow->addWidget(logoName_);
    nameRow->addStretch(1);
    nameRow->addWidget(chooseLogo_);
    nameRow->addWidget(removeLogo_);
    auto* details = new QVBoxLayout;
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    details->addLayout(nameRow);
    details->addWidget(logoNotes_);

    auto* card = new BoardCard;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(18);
    row->addWidget(logoTile_, 0, Qt::AlignTop);
    row->addLayout(details, 1);

    connect(chooseLogo_, &QAbstractButton::clicked, this, std::move(chooseLogo));
    // Clears the file alone; the logo's notes survive, so they are still there when another file
    // is chosen.
    connect(removeLogo_, &QAbstractButton::clicked, this, [this] { art_.update(edits::clearLogoFile()); });
    // Typing notes before any file is chosen works too, as the edit then creates a logo that has
    // notes and no file.
    connect(logoNotes_, &GrowingTextField::edited, this,
            [this](const QString& notes) { art_.update(edits::setLogoNotes(notes.toStdString())); });
    return card;
}

QWidget* ArtDirectionBoard::makeNotes()
{
    auto* notes = new QWidget;
    notesColumn_ = boardColumn(notes, 12);
    addNote_ = new AddCard(QStringLiteral("Add note"), 56);
    notesColumn_->addWidget(addNote_);
    connect(addNote_, &QAbstractButton::clicked, this,
            [this] { art_.update(edits::append(&ArtDirection::notes, edits::newNote())); });
    return notes;
}

void ArtDirectionBoard::refresh()
{
    // One copy is taken up front and passed to the helpers, so all the sections show the same
    // state of the art direction.
    const ArtDirection art = artDirectionBinding::shown(art_);
    const std::optional<std::filesystem::path> root = openProject_.root();
    mood_->setValue(QString::fromStdString(art.mood));
    moodPreview_->setArt(art);
    moodPreview_->setRoot(root);
    // Without an open project there is no timeline name, and moodTitle() gets nullopt to choose
    // the title from.
    moodPreview_->setTitle(QString::fromStdString(artDirectionPlan::moodTitle(
        openProject_.project() ? std::optional<std::string>(openProject_.project()->timeline.name) : std::nullopt)));
    refreshPalette(art);
    refreshTypography(art, root);
    rules_[0]->setText(QString::fromStdString(art.layout));
    rules_[1]->setText(QString::fromStdString(art.motion));
    rules_[2]->setText(QString::fromStdString(art.cuts));
    refreshLogo(art, root);
    refreshNotes(art);
    // at() throws for an unknown key, so each entry of `sections` needs a section() call in the
    // constructor.
    for (Section section : artDirectionPlan::sections)
        shimmers_.at(section)->setActive(artDirectionPlan::shimmers(section, art_.websiteImport()));
}

void ArtDirectionBoard::refreshPalette(const ArtDirection& art)
{
    // Matches the number of cards first, then sets every value. With swatches A, B, C and B
    // removed, the third card is retired and the loop below gives the second card C.
    matchCardCount(swatches_, art.palette.size(), paletteGrid_, [this, &art](std::size_t index) {
        auto* card = new SwatchCard(art.palette[index]);
        // Holds the list and the index, not the swatch, so it edits whatever entry stands at that
        // index when the signal comes. The handler keeps its own copy because this local ends with
        // the callback.
        const auto binding = artDirectionBinding::bindElement(art_, &ArtDirection::palette, index);
        connect(card, &SwatchCard::swatchEdited, this, [binding](const ArtDirection::Swatch& swatch) { binding.set(swatch); });
        // The index can be fixed at creation because a card never changes position while it lives.
        connect(card, &SwatchCard::removeRequested, this,
                [this, index] { art_.update(edits::removeAt(&ArtDirection::palette, index)); });
        paletteGrid_->insertWidget(static_cast<int>(index), card);
        return card;
    });
    // Runs over old and new cards alike; the vector and the list have equal length here, so
    // indexing both is in range.
    for (std::size_t index = 0; index < swatches_.size(); ++index)
        swatches_[index]->setSwatch(art.palette[index]);
}

void ArtDirectionBoard::refreshTypography(const ArtDirection& art, const std::optional<std::filesystem::path>& root)
{
    matchCardCount(textStyles_, art.typography.size(), typographyColumn_, [this](std::size_t index) {
        // Made without a style, unlike a swatch card; the setStyle() loop below fills it in the
        // same refresh, before control returns to the event loop.
        auto* card =
            new TextStyleCard(FontLibrary::shared(), files_, importFont_);
        const auto binding = artDirectionBinding::bindElement(art_, &ArtDirection::typography, index);
        connect(card, &TextStyleCard::styleEdited, this,
                [binding](const ArtDirection::TextStyle& style) { binding.set(style); });
        connect(card, &TextStyleCard::removeRequested, this,
                [this, index] { art_.update(edits::removeAt(&ArtDirection::typography, index)); });
        typographyColumn_->insertWidget(static_cast<int>(index), card);
        return card;
    });
    // The project's root goes along with each style, and is nullopt when openProject_ has none.
    for (std::size_t index = 0; index < textStyles_.size(); ++index)
        textStyles_[index]->setStyle(art.typography[index], root);
}

void ArtDirectionBoard::refreshNotes(const ArtDirection& art)
{
    // Follows the same steps as the palette: the count is matched, new cards are wired to their
    // index, and then all the values are set.
    matchCardCount(notes_, art.notes.size(), notesColumn_, [this](std::size_t index) {
        auto* card = new NoteCard;
        const auto binding = artDirectionBinding::bindElement(art_, &ArtDirection::notes, index);
        connect(card, &NoteCard::noteEdited, this, [binding](const ArtDirection::Note& note) { binding.set(note); });
        connect(card, &NoteCard::removeRequested, this,
                [this, index] { art_.update(edits::removeAt(&ArtDirection::notes, index)); });
        // With two notes on show, a third goes in at index 2, the add card's place, and pushes the
        // add card to 3.
        notesColumn_->insertWidget(static_cast<int>(index), card);
        return card;
    });
    for (std::size_t index = 0; index < notes_.size(); ++index)
        notes_[index]->setNote(art.notes[index]);
}

void ArtDirectionBoard::refreshLogo(const ArtDirection& art, const std::optional<std::filesystem::path>& root)
{
    // The plan works out the name, button label, notes and whether removal is offered, so this
    // method holds no rules of its own and only copies them to the widgets.
    const artDirectionPlan::LogoRow row = artDirectionPlan::logoRow(art);
    logoTile_->setLogo(art, root);
    logoName_->setText(QString::fromStdString(row.name));
    chooseLogo_->setText(QString::fromStdString(row.choose));
    removeLogo_->setVisible(row.removable);
    logoNotes_->setValue(QString::fromStdString(row.notes));
}

} // namespace zoetra
