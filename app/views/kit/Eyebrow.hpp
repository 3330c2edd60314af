#pragma once

#include <QColor>
#include <QWidget>

namespace zoetra {

/// A small section label: a 6 × 6 square in the bullet colour, 7 apart from
/// the text in upper case, fixed-width 10.5 medium with tracking 0.9, in the
/// surrounding text colour. "Scene" shows SCENE.
class Eyebrow : public QWidget {
    Q_OBJECT
public:
    Eyebrow(const QString& text, const QColor& bullet, QWidget* parent = nullptr);

    /// The text as shown: upper-cased by Unicode's rules, never translated.
    static QString shownText(const QString& text);
    QString shownText() const { return shownText(text_); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString text_;
    QColor bullet_;
};

} // namespace zoetra
