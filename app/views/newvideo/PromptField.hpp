#pragma once

#include "app/views/kit/Field.hpp"

class QPlainTextEdit;

namespace zoetra {

/// The new-video sheet's description box: a plain multi-line editor in
/// 14-point type on a rounded well (radius 10) of the window's background
/// with a faint border, 96 high, and an example brief behind it while empty.
class PromptField : public Field {
    Q_OBJECT
public:
    explicit PromptField(QWidget* parent = nullptr);

    QPlainTextEdit& editor() const { return *editor_; }
    /// The example shown while the field is empty.
    static QString placeholder();

private:
    QPlainTextEdit* editor_;
};

} // namespace zoetra
