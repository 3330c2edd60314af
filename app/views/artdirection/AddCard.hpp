#pragma once

#include <QAbstractButton>

namespace zoetra {

/// The dashed tile at the end of a list of cards that appends an entry: the
/// title after a plus, centred, at least `height` high and as wide as offered.
/// While the pointer is over it, the label turns primary, the tile takes a
/// faint fill and the dashes darken; the whole tile takes clicks.
class AddCard : public QAbstractButton {
    Q_OBJECT
public:
    AddCard(const QString& title, int height, QWidget* parent = nullptr);

    bool hovering() const { return hovering_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int height_;
    bool hovering_ = false;
};

} // namespace zoetra
