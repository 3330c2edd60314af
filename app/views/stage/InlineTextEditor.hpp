#pragma once

#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QTextEdit;

namespace zoetra {
class AppModel;

/// A text field laid just under the selected text layer on the stage, which
/// edits the layer's "text" live: every keystroke is one edit of the model,
/// and the preview follows it. Return and Escape close it (through the
/// model); what was typed stays. It loads the text once, when it is made, and
/// takes the keyboard focus.
///
///   auto* editor = new InlineTextEditor(model, "title", stageFrame);   // while the text edit is on "title"
///   editor->place(model.selection().rect());
class InlineTextEditor : public QWidget {
    Q_OBJECT
public:
    InlineTextEditor(AppModel& model, LayerRef layer, QWidget* stage);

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

    AppModel& model_;
    LayerRef layer_;
    std::optional<QRectF> rect_;
    QTextEdit* field_;
};

} // namespace zoetra
