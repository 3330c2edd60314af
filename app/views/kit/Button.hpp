#pragma once

#include "app/views/kit/ButtonLook.hpp"

#include <QPushButton>
#include <QVariantAnimation>

namespace zoetra {

class FocusRing;

/// The application's one push button with a title. Its kind picks the look;
/// colours follow the palette of the window it sits in, so the accent is the
/// system blue on the light windows and lime on the dark welcome window.
///
///   auto* create = new Button(Button::Kind::brand, "Create", Button::Size::large);
///   create->setSymbol("sparkles");   // optional icon before the title
///
/// - `brand`: the lime primary button (regular or large);
/// - `accent`: the prominent button filled with the accent colour (regular or large);
/// - `ghost`: the translucent secondary button for dark surfaces;
/// - `borderless`: the title alone, in the accent colour;
/// - `plain`: the title alone, in the secondary text colour;
/// - `destructive`: the title alone, in red.
///
/// The whole shape takes clicks; width follows the title, height the font.
/// Rounded rectangles are QPainter's circular corners, the nearest Qt has to
/// continuous corners.
class Button : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { brand, accent, ghost, borderless, plain, destructive };
    enum class Size { regular, large };

    Button(Kind kind, const QString& title, Size size = Size::regular, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    /// A symbol name of the icon registry shown before the title, or empty.
    void setSymbol(const QString& symbol);
    /// A symbol shown after the title instead ("Continue →").
    void setTrailingSymbol(const QString& symbol);
    /// How far the pressed look has come (0 released … 1 pressed); the brand
    /// button eases into it over 0.15 s, the others switch at once.
    double pressProgress() const { return pressProgress_; }
    /// How far the button has come in (0 gone … 1 in place): it fades and
    /// grows from 95 % of its size about its centre on the way.
    double presence() const { return presence_; }
    void setPresence(double presence);
    /// Whether the ring that shows the keyboard's focus is drawn.
    bool showsFocusRing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    buttonLook::Metrics metrics() const;
    buttonLook::Face currentFace() const;
    QFont labelFont() const;
    QColor fillColor(const buttonLook::Face& face) const;
    QColor borderColor() const;
    QColor labelColor(const buttonLook::Face& face) const;
    void followPressedState();

    Kind kind_;
    Size size_;
    QString symbol_;
    bool symbolTrails_ = false;
    double pressProgress_ = 0;
    double presence_ = 1;
    QVariantAnimation pressAnimation_;
    /// Shown while the keyboard has brought the focus here.
    FocusRing* ring_;
};

} // namespace zoetra
