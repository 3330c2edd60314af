#pragma once

#include "app/views/kit/ButtonLook.hpp"

#include <QAbstractButton>
#include <QVariantAnimation>

namespace zoetra {

/// The brand's push buttons, custom-painted: the lime primary button (regular
/// or large) and the ghost button for dark surfaces. The whole rounded
/// rectangle takes clicks; width follows the label, height is fixed.
///
///   auto* create = new BrandButton(BrandButton::Style::limeLarge, "Create");
///   create->setSymbol("sparkles");   // optional icon before the title
///
/// Rounded rectangles are QPainter's circular corners, the nearest Qt has to
/// continuous corners.
class BrandButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { lime, limeLarge, ghost };

    BrandButton(Style style, const QString& title, QWidget* parent = nullptr);

    Style style() const { return style_; }
    /// A symbol name of the icon registry shown before the title, or empty.
    void setSymbol(const QString& symbol);
    /// A symbol shown after the title instead ("Continue →").
    void setTrailingSymbol(const QString& symbol);
    /// How far the pressed look has come (0 released … 1 pressed); the lime
    /// styles ease into it over 0.15 s, the ghost switches at once.
    double pressProgress() const { return pressProgress_; }
    /// How far the button has come in (0 gone … 1 in place): it fades and
    /// grows from 95 % of its size about its centre on the way.
    double presence() const { return presence_; }
    void setPresence(double presence);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    buttonLook::Metrics metrics() const;
    buttonLook::Face currentFace() const;
    QFont labelFont() const;
    void followPressedState();

    Style style_;
    QString symbol_;
    bool symbolTrails_ = false;
    double pressProgress_ = 0;
    double presence_ = 1;
    QVariantAnimation pressAnimation_;
};

} // namespace zoetra
