#pragma once

#include <QAbstractButton>

namespace zoetra {

/// One built-in style in the new-video sheet's grid: its name over its
/// summary (always two lines high), 11 in from the edges. The chosen card is
/// tinted and outlined in the accent colour.
class StyleCard : public QAbstractButton {
    Q_OBJECT
public:
    StyleCard(QString id, const QString& name, const QString& summary, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString id_;
    QString summary_;
};

} // namespace zoetra
