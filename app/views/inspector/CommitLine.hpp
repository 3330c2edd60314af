#pragma once

#include <QLineEdit>

namespace zoetra {

/// The borderless one-line text of the colour and number fields. It asks for
/// a commit on Return and again whenever it loses the focus, typed or not, so
/// Return followed by a click elsewhere commits twice. The focus stays put on
/// Return.
class CommitLine : public QLineEdit {
    Q_OBJECT
public:
    explicit CommitLine(const QFont& font, QWidget* parent = nullptr);

    /// Shows `text` unless the user is typing here.
    void showUnlessFocused(const QString& text);

signals:
    void commitRequested();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace zoetra
