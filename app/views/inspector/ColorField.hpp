#pragma once

#include "app/views/inspector/FieldBox.hpp"

#include <QAbstractButton>

#include <functional>

class QColorDialog;

namespace zoetra {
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

/// A colour in a one-line well: the swatch, which opens a colour dialog
/// without opacity, and the hexadecimal digits, typed in upper case without
/// "#". Typed text commits on Return and on leaving the field when it holds
/// exactly 3 or 6 hexadecimal digits (see `colorFieldText`); otherwise the
/// stored colour shows again. A colour chosen in the dialog is set as "#" and
/// six lower-case digits. Unreadable stored text shows a black swatch.
///
///   auto* background = new ColorField(scene.background, [&](const QString& hex) { model.setSceneBackground(hex); });
///   background->setHex(reloaded);   // on every refresh
class ColorField : public FieldBox {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;

    ColorField(const QString& hex, Set set, QWidget* parent = nullptr);

    /// The stored colour; its text shows unless the digits are being typed.
    void setHex(const QString& hex);
    const QString& hex() const { return hex_; }
    ColorFieldSwatch* well() const { return well_; }
    CommitLine* digits() const { return digits_; }
    /// The open colour dialog, or null.
    QColorDialog* dialog() const;

private:
    void commit();
    void openDialog();

    QString hex_;
    Set set_;
    ColorFieldSwatch* well_;
    CommitLine* digits_;
};

} // namespace zoetra
