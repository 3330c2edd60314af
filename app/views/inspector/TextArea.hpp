#pragma once

#include "app/views/kit/Field.hpp"

#include <QPlainTextEdit>

#include <functional>

namespace zoetra {

/// A multi-line text field in a well 44 tall: it wraps, grows from 1 to 8
/// lines (then scrolls) and shows "Text" while empty. Every change typed
/// while it has the focus reaches `set` at once with the whole text; a new
/// value from elsewhere shows only while it does not have the focus, so a
/// reload between two keystrokes never touches what is being typed.
///
///   auto* text = new TextArea(current, [&](const QString& typed) { model.layerEdits().setParam(spec, id, typed); });
///   text->setText(reloaded);   // on every refresh
class TextArea : public Field {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;
    static constexpr int maxLines = 8;

    TextArea(const QString& text, Set set, QWidget* parent = nullptr);

    /// The current value; shown unless the field has the focus.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    QPlainTextEdit* editor() const { return editor_; }

private:
    void fitLines();

    QString text_;
    Set set_;
    QPlainTextEdit* editor_;
};

} // namespace zoetra
