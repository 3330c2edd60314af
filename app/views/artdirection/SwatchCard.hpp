#pragma once

#include "app/views/kit/IconButton.hpp"
#include "kit/core/documents/ArtDirection.hpp"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QVariantAnimation;

namespace zoetra {

class ColorWell;
class DraftField;

/// One colour of the art direction's palette: a chip of the colour with a
/// colour well and a remove button that fade in while the pointer is over the
/// card, then the colour's name, hexadecimal value and usage. 196 high, or
/// taller where the desktop's fonts need it for three lines of usage; the
/// container gives the width.
///
/// The card shows the swatch it is given (`setSwatch`, on every change of the
/// art direction) and reports each edit as the whole new swatch: the name and
/// usage on every keystroke, the colour when one is picked in the well, and the
/// hexadecimal draft only when committed (Return, or the pointer leaving the
/// card). A draft that is no colour is refused and replaced by the stored value.
class SwatchCard : public QWidget {
    Q_OBJECT
public:
    explicit SwatchCard(const ArtDirection::Swatch& swatch, QWidget* parent = nullptr);

    /// The height of every swatch card (and of the tile that adds one).
    static int cardHeight();

    void setSwatch(const ArtDirection::Swatch& swatch);
    const ArtDirection::Swatch& swatch() const { return swatch_; }
    bool hovering() const { return hovering_; }
    /// 0 to 1: how far the well and the remove button have faded in.
    double reveal() const { return reveal_; }

    /// Stores the hexadecimal draft when it is a colour (Return does this).
    void commitHex();

    QLineEdit& nameField() const;
    QLineEdit& hexField() const { return *hexField_; }
    QPlainTextEdit& usageField() const { return *usageField_; }
    ColorWell& colorWell() const { return *well_; }
    IconButton& removeButton() const { return *remove_; }
    /// The chip's box in the card.
    QRectF chipBox() const;

signals:
    /// The swatch as edited by the user.
    void swatchEdited(const ArtDirection::Swatch& swatch);
    /// The remove button was clicked.
    void removeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void setReveal(double reveal);
    void placeChipControls();
    void fitUsageHeight();
    void edit(ArtDirection::Swatch swatch);

    ArtDirection::Swatch swatch_;
    bool hovering_ = false;
    double reveal_ = 0;
    DraftField* nameField_ = nullptr;
    QLineEdit* hexField_ = nullptr;
    QPlainTextEdit* usageField_ = nullptr;
    ColorWell* well_ = nullptr;
    IconButton* remove_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
};

} // namespace zoetra
