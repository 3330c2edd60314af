#pragma once

#include <QAbstractButton>

namespace zoetra {

/// The label of a collapsible group: a chevron that turns down while open, the
/// title in 12 semibold and, right after it, a quiet note in 11 tertiary.
/// Checked means open.
class DisclosureHeader : public QAbstractButton {
    Q_OBJECT
public:
    DisclosureHeader(const QString& title, const QString& note, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString note_;
};

} // namespace zoetra
