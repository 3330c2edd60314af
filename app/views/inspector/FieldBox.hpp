#pragma once

#include <QWidget>

class QHBoxLayout;

namespace zoetra {

/// The rounded well that frames every inspector field: its parts sit in one
/// row, 7 in from the left and right, centred in a well at least `height`
/// tall. The well is black at 5 % opacity, 7.5 % while the pointer is over it.
///
///   auto* box = new FieldBox(FieldBox::lineHeight);
///   box->row()->addWidget(numberField);
class FieldBox : public QWidget {
    Q_OBJECT
public:
    /// One-line fields, menus and pickers.
    static constexpr int lineHeight = 26;
    /// The multi-line text area.
    static constexpr int textHeight = 44;

    explicit FieldBox(int height, QWidget* parent = nullptr);

    /// The row that holds the framed parts.
    QHBoxLayout* row() const { return row_; }
    bool hovering() const { return hovering_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* row_;
    bool hovering_ = false;
};

} // namespace zoetra
