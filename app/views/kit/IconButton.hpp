#pragma once

#include <QAbstractButton>

namespace zoetra {

class KeyboardStop;

/// A button that shows only a symbol. Having no title, it takes its
/// accessible name in the constructor, so that a screen reader and the
/// keyboard path always have something to say.
///
///   auto* dismiss = new IconButton("xmark", "Dismiss");
///   dismiss->setSymbolSize(9);
///   dismiss->setBackdrop(IconButton::Backdrop::disc);   // on a round material
///
/// The symbol is centred in a square of `side` points, in the secondary text
/// colour unless told otherwise. At opacity 0 it draws nothing and lets
/// clicks through, so a card can fade it in under the pointer. Tab reaches
/// it, and it shows the keyboard's ring then.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Backdrop { none, disc };

    IconButton(const QString& symbol, const QString& accessibleName, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    /// The symbol's size in points (12 unless set).
    void setSymbolSize(double size);
    /// The side of the square the button takes, in points (22 unless set).
    void setSide(int side);
    /// The symbol's colour (the secondary text colour unless set).
    void setInk(const QColor& ink);
    void setBackdrop(Backdrop backdrop);
    /// 1 fully drawn, 0 not drawn and not clickable, in between while fading.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

    QSize sizeHint() const override { return {side_, side_}; }
    /// The button's Tab stop, to shape its ring.
    KeyboardStop& keyboardStop() const { return *keyboardStop_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double symbolSize_ = 12;
    int side_ = 22;
    QColor ink_;
    Backdrop backdrop_ = Backdrop::none;
    double opacity_ = 1;
    KeyboardStop* keyboardStop_ = nullptr;
};

} // namespace zoetra
