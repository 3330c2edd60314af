#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

class QAbstractScrollArea;
class QHBoxLayout;
class QLineEdit;

namespace zoetra {

/// The well that frames a field, its parts in one row centred in a well at
/// least `height` tall, in one of the kit's looks or a view's own look value. The light well (the default) is black at 5 % opacity
/// (7.5 % while the pointer is over it), rounded by 6, its parts 7 in from the
/// left and right. The dark well, for the welcome window's dark surface, is a
/// faint white with a hairline border that turns lime while an editor in it
/// has focus. The editors in a well are plain: no frame and no background of
/// their own, so the well shows through them whatever style sheet an enclosing
/// view sets.
///
///   auto* box = new Field(Field::lineHeight);
///   box->row()->addWidget(Field::plain(new QLineEdit));
///
///   auto* dark = new Field(0, Field::dark());
///   dark->row()->addWidget(Field::plain(new QLineEdit, Field::dark()));
class Field : public QWidget {
    Q_OBJECT
public:
    /// One-line fields, menus and pickers.
    static constexpr int lineHeight = 26;
    /// The multi-line text area.
    static constexpr int textHeight = 44;
    static constexpr double opacity = 0.05;
    static constexpr double hoverOpacity = 0.075;

    /// How a well and its editors look. Colours left invalid are not drawn or not set.
    struct Look {
        QColor well;
        QColor hoverWell;
        /// A hairline just inside the well's edge.
        QColor border = QColor();
        /// The hairline while an editor in the well has focus.
        QColor focusBorder = QColor();
        /// The editors' text, their placeholder, and their selection's background and text.
        QColor text;
        QColor placeholder = QColor();
        QColor selection = QColor();
        QColor selectedText = QColor();
        double radius = 6;
        /// From the well's edges to its parts.
        QMargins insets;
    };
    /// The grey well of the light window.
    static Look light();
    /// The faint well of the welcome window's dark surface.
    static Look dark();

    explicit Field(int height, QWidget* parent = nullptr);
    Field(int height, const Look& look, QWidget* parent = nullptr);

    /// The row that holds the framed parts.
    QHBoxLayout* row() const { return row_; }
    const Look& look() const { return look_; }
    bool hovering() const { return hovering_; }
    /// Whether an editor in the well has focus.
    bool holdsFocus() const;

    /// Makes `editor` plain, as every editor in a well of `look` is, and returns it.
    static QLineEdit* plain(QLineEdit* editor, const Look& look = light());
    /// The same for a multi-line editor: no frame, and neither it nor its viewport fills a background.
    static QAbstractScrollArea* plain(QAbstractScrollArea* editor, const Look& look = light());

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look look_;
    QHBoxLayout* row_;
    bool hovering_ = false;
};

} // namespace zoetra
