#pragma once

#include <QTextEdit>

namespace zoetra {

/// The composer's text area: plain text at 14, no background or frame of its
/// own, as tall as its text between 44 and 140 and scrolling beyond that.
class ComposerEditor : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int minimumTextHeight = 44;
    static constexpr int maximumTextHeight = 140;

    explicit ComposerEditor(QWidget* parent = nullptr);

    /// The height for a document `documentHeight` tall: within the two bounds.
    static int heightFor(double documentHeight);

private:
    void fitText();
};

} // namespace zoetra
