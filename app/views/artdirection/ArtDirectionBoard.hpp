#pragma once

#include "app/views/artdirection/ArtDirectionPlan.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace zoetra {

class AdaptiveGrid;
class AddCard;
class FileChooser;
class GrowingTextField;
class LogoTile;
class LookPreview;
class NoteCard;
class ProjectArtDirection;
class OpenProject;
class RuleCard;
class SwatchCard;
class TextStyleCard;
class WorkingShimmer;

/// The six sections that edit the art direction: Mood (with the look's
/// preview), Palette, Typography, Rules, Logo and Notes. It shows the project's
/// art direction (an empty one while none is held) on every `refresh` and
/// hands every keystroke, choice, addition and removal to it as one edit; it
/// keeps no copy. Sections shimmer while a website import fills them.
class ArtDirectionBoard : public QWidget {
    Q_OBJECT
public:
    /// A text style's font file goes into the project through `importFont`;
    /// "Choose Logo…" calls `chooseLogo`.
    ArtDirectionBoard(ProjectArtDirection& art, const OpenProject& openProject, std::shared_ptr<FileChooser> files,
                      FontPicker::Import importFont, std::function<void()> chooseLogo, QWidget* parent = nullptr);

    /// Shows the art direction and import as they now stand.
    void refresh();

    GrowingTextField& moodField() const { return *mood_; }
    const std::vector<SwatchCard*>& swatchCards() const { return swatches_; }
    const std::vector<TextStyleCard*>& textStyleCards() const { return textStyles_; }
    const std::vector<NoteCard*>& noteCards() const { return notes_; }
    RuleCard& ruleCard(int index) const { return *rules_.at(static_cast<std::size_t>(index)); }
    AddCard& addColour() const { return *addColour_; }
    AddCard& addTextStyle() const { return *addTextStyle_; }
    AddCard& addNote() const { return *addNote_; }
    LogoTile& logoTile() const { return *logoTile_; }
    QLabel& logoName() const { return *logoName_; }
    QAbstractButton& chooseLogoButton() const { return *chooseLogo_; }
    QAbstractButton& removeLogoButton() const { return *removeLogo_; }
    GrowingTextField& logoNotes() const { return *logoNotes_; }
    WorkingShimmer& shimmer(artDirectionPlan::Section section) const { return *shimmers_.at(section); }

private:
    QWidget* section(artDirectionPlan::Section section, QWidget* content);
    QWidget* makeMood();
    QWidget* makePalette();
    QWidget* makeTypography();
    QWidget* makeRules();
    QWidget* makeLogo(std::function<void()> chooseLogo);
    QWidget* makeNotes();
    void refreshPalette(const ArtDirection& art);
    void refreshTypography(const ArtDirection& art, const std::optional<std::filesystem::path>& root);
    void refreshNotes(const ArtDirection& art);
    void refreshLogo(const ArtDirection& art, const std::optional<std::filesystem::path>& root);

    ProjectArtDirection& art_;
    const OpenProject& openProject_;
    std::shared_ptr<FileChooser> files_;
    FontPicker::Import importFont_;
    GrowingTextField* mood_ = nullptr;
    LookPreview* moodPreview_ = nullptr;
    AdaptiveGrid* paletteGrid_ = nullptr;
    std::vector<SwatchCard*> swatches_;
    QBoxLayout* typographyColumn_ = nullptr;
    std::vector<TextStyleCard*> textStyles_;
    std::vector<RuleCard*> rules_;
    QBoxLayout* notesColumn_ = nullptr;
    std::vector<NoteCard*> notes_;
    AddCard* addColour_ = nullptr;
    AddCard* addTextStyle_ = nullptr;
    AddCard* addNote_ = nullptr;
    LogoTile* logoTile_ = nullptr;
    QLabel* logoName_ = nullptr;
    QAbstractButton* chooseLogo_ = nullptr;
    QAbstractButton* removeLogo_ = nullptr;
    GrowingTextField* logoNotes_ = nullptr;
    std::map<artDirectionPlan::Section, WorkingShimmer*> shimmers_;
};

} // namespace zoetra
