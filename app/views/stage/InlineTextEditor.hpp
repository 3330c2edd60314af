#pragma once

#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QTextEdit;

namespace zoetra {
class LayerEdits;
class Selection;
class WindowState;

/// A text field laid just under the selected text layer on the stage, which
/// edits the layer's "text" live: every keystroke is one layer edit, and
/// the preview follows it. Return and Escape end the window's text edit,
/// which closes it; what was typed stays. It loads the text once, when it is made, and
/// takes the keyboard focus.
///
///   // while the text edit is on "title"
///   auto* editor = new InlineTextEditor(edits, selection, windowState, "title", stageFrame);
///   editor->place(selection.rect());
class InlineTextEditor : public QWidget {
    Q_OBJECT
public:
    InlineTextEditor(LayerEdits& edits, const Selection& selection, WindowState& windowState, LayerRef layer,
                     QWidget* stage);

    const std::string& layerId() const { return layer_.id; }
    /// Places the editor under the layer's box (fractions of the stage), or where a missing box would be.
    void place(std::optional<QRectF> rect);
    QTextEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void textEdited();
    void relayout();

    LayerEdits& edits_;
    WindowState& windowState_;
    LayerRef layer_;
    std::optional<QRectF> rect_;
    QTextEdit* field_;
};

} // namespace zoetra
