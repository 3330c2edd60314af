#pragma once

#include <QLineEdit>

namespace zoetra {

/// The borderless one-line text of the colour and number fields. Once the user
/// has typed into it, it asks for a commit on Return and again whenever it
/// loses the focus, so Return followed by a click elsewhere commits twice; a
/// field the focus only passed through asks for nothing, so that it never
/// writes the value it merely shows (a default the layer does not have). A popup opened over it
/// (a colour picker, a menu) hands the focus back when it closes, so it asks
/// for nothing. The focus stays put on Return. The user is typing here from
/// the first edit until the next commit; meanwhile the owner's value does not
/// replace the typed text.
class CommitLine : public QLineEdit {
    Q_OBJECT
public:
    explicit CommitLine(const QFont& font, QWidget* parent = nullptr);

    /// Shows `text` unless the user is typing here: a focused field that
    /// was not typed into shows the owner's newest value too (an undo), so
    /// that leaving it does not write back the value from before.
    void showUnlessTyping(const QString& text);
    bool typing() const { return typing_; }

signals:
    void commitRequested();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void requestCommit();

    bool typing_ = false;
    /// Typed into since the focus came (a popup handing it back does not count as coming).
    bool edited_ = false;
};

} // namespace zoetra
