#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace zoetra {

/// One line of text that, when it changes, fades from the old text into the
/// new one over 0.2 s (an ease-out). Text too long for the width is elided.
class FadingText : public QWidget {
    Q_OBJECT
public:
    explicit FadingText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColor(const QColor& color);
    /// 0 showing the old text … 1 showing the new one.
    double fadeProgress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QString previous_;
    QColor color_;
    double progress_ = 1;
    QVariantAnimation fade_;
};

} // namespace zoetra
