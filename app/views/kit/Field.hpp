#pragma once

#include <QWidget>

class QAbstractScrollArea;
class QHBoxLayout;
class QLineEdit;

namespace zoetra {

/// The grey well that frames a field: black at 5 % opacity (7.5 % while the
/// pointer is over it), rounded by 6, its parts in one row 7 in from the left
/// and right and centred in a well at least `height` tall. The editors in it
/// are plain: no frame and no background of their own, so the well shows
/// through them whatever style sheet an enclosing view sets.
///
///   auto* box = new Field(Field::lineHeight);
///   box->row()->addWidget(Field::plain(new QLineEdit));
class Field : public QWidget {
    Q_OBJECT
public:
    /// One-line fields, menus and pickers.
    static constexpr int lineHeight = 26;
    /// The multi-line text area.
    static constexpr int textHeight = 44;
    static constexpr double radius = 6;
    static constexpr double opacity = 0.05;
    static constexpr double hoverOpacity = 0.075;

    explicit Field(int height, QWidget* parent = nullptr);

    /// The row that holds the framed parts.
    QHBoxLayout* row() const { return row_; }
    bool hovering() const { return hovering_; }

    /// Makes `editor` plain, as every editor in a well is, and returns it.
    static QLineEdit* plain(QLineEdit* editor);
    /// The same for a multi-line editor: no frame, and neither it nor its viewport fills a background.
    static QAbstractScrollArea* plain(QAbstractScrollArea* editor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* row_;
    bool hovering_ = false;
};

} // namespace zoetra
