#pragma once

#include <QAbstractButton>

namespace zoetra {

/// One choosable row of the model picker: a mark (filled in the tint when
/// chosen), the title and an optional detail line; the whole width takes clicks.
class ModelPickerRow : public QAbstractButton {
    Q_OBJECT
public:
    ModelPickerRow(const QString& title, const QString& detail, bool chosen, QWidget* parent = nullptr);

    bool chosen() const { return chosen_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString detail_;
    bool chosen_;
};

} // namespace zoetra
