#pragma once

#include <QLabel>

namespace zoetra {

/// A one-line plain-text label that ends in "…" when it is narrower than its
/// text, instead of cutting the text at its edge. It asks for its whole text's
/// width but can shrink to nothing; the full text stays its accessible text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    /// The text as it is drawn at the current width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
