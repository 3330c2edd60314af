#pragma once

#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/IconButton.hpp"
#include "kit/core/documents/ArtDirection.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace zoetra {

class DraftField;
class FileChooser;
class FontLibrary;
class GrowingTextField;
class WeightPicker;

/// One text style of the art direction: a live sample ("Aa" at the size the
/// style's size text gives, and a sentence at 15, both in the style's family
/// and weight) beside its fields: role with the remove button (shown while
/// the pointer is over the card), font and weight pickers, size, tracking
/// and notes. Every keystroke and choice is reported as the whole new style;
/// nothing is trimmed or checked.
class TextStyleCard : public BoardCard {
    Q_OBJECT
public:
    TextStyleCard(FontLibrary& fonts, std::shared_ptr<FileChooser> files, FontPicker::Import importFont,
                  QWidget* parent = nullptr);

    /// Shows the style; `root` resolves project font files.
    void setStyle(const ArtDirection::TextStyle& style, const std::optional<std::filesystem::path>& root);
    const ArtDirection::TextStyle& style() const { return style_; }

    /// The sample's two fonts as drawn now.
    QFont specimenFont() const;
    QFont sentenceFont() const;
    /// The sample panel's box in the card.
    QRect sampleBox() const;

    DraftField& roleField() const { return *role_; }
    FontPicker& fontPicker() const { return *font_; }
    WeightPicker& weightPicker() const { return *weight_; }
    DraftField& sizeField() const { return *size_; }
    DraftField& trackingField() const { return *tracking_; }
    IconButton& removeButton() const { return *remove_; }

signals:
    void styleEdited(const ArtDirection::TextStyle& style);
    void removeRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void edit(ArtDirection::TextStyle style);

    FontLibrary& fonts_;
    ArtDirection::TextStyle style_;
    QString family_;
    QWidget* sample_;
    DraftField* role_;
    FontPicker* font_;
    WeightPicker* weight_;
    DraftField* size_;
    DraftField* tracking_;
    GrowingTextField* notes_;
    IconButton* remove_;
};

} // namespace zoetra
