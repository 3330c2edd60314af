#pragma once

#include <QWidget>

namespace zoetra {

/// The product name set as the brand writes it: "Reel" light, "craft" bold,
/// with tracking −0.03 × the font size, in the surrounding text colour.
class Wordmark : public QWidget {
    Q_OBJECT
public:
    explicit Wordmark(double fontSize, QWidget* parent = nullptr);

    /// The letter spacing for a font size: 40 gives −1.2.
    static double trackingFor(double fontSize) { return -0.03 * fontSize; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont runFont(QFont::Weight weight) const;

    double fontSize_;
};

} // namespace zoetra
