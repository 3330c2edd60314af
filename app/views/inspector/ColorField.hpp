#pragma once

#include "app/views/kit/Field.hpp"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace zoetra {
class ColorPickerPopover;
class CommitLine;

/// The colour swatch of a colour field, 18 square with rounded corners.
class ColorFieldSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorFieldSwatch(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    const QColor& color() const { return color_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

/// A colour in a one-line well: the swatch, which opens a colour picker
/// without opacity beside it, and the hexadecimal digits, typed in upper case
/// without "#". Typed text commits on Return and on leaving the field when it
/// holds exactly 3 or 6 hexadecimal digits (see `colorFieldText`); otherwise
/// the stored colour shows again. Every colour the user moves through in the
/// picker is set at once, as "#" and six lower-case digits. `pickStarted`
/// and `pickEnded` frame the pick, so that the owner records it as one
/// change; Escape in the picker ends it with `pickCancelled` instead, for the
/// owner to take back what the pick set (the field shows the colour from
/// before the pick again).
/// Unreadable stored text shows a black swatch.
///
///   auto* background = new ColorField(scene.background, [&](const QString& hex) { edits.setSceneBackground(hex); });
///   connect(background, &ColorField::pickStarted, &history, &EditHistory::hold);
///   connect(background, &ColorField::pickEnded, &history, &EditHistory::release);
///   connect(background, &ColorField::pickCancelled, &history, &EditHistory::cancelHold);
///   background->setHex(reloaded);   // on every refresh
class ColorField : public Field {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;

    ColorField(const QString& hex, Set set, QWidget* parent = nullptr);
    /// Ends a pick still open, so that its owner is not left waiting for it.
    ~ColorField() override;

    /// The stored colour; its text shows unless digits are being typed.
    void setHex(const QString& hex);
    const QString& hex() const { return hex_; }
    ColorFieldSwatch* well() const { return well_; }
    CommitLine* digits() const { return digits_; }
    /// The open colour picker, or null.
    ColorPickerPopover* picker() const;

signals:
    /// The colour picker opened.
    void pickStarted();
    /// The colour picker closed with the colour last chosen set.
    void pickEnded();
    /// Escape closed the colour picker: what the pick set is to be taken back.
    void pickCancelled();

private:
    void commit();
    void openPicker();
    void endPick(bool cancelled);

    QString hex_;
    QString hexBeforePick_;
    Set set_;
    ColorFieldSwatch* well_;
    CommitLine* digits_;
    /// The open picker, which a dialog holds rather than the swatch.
    QPointer<ColorPickerPopover> picker_;
};

} // namespace zoetra
