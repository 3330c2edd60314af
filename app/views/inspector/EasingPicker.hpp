#pragma once

#include "app/views/kit/Field.hpp"
#include "app/views/kit/Tile.hpp"

#include <QPointer>

#include <functional>
#include <string>

class QLabel;

namespace zoetra {
class AnchoredPopover;
class CurveGlyph;

/// One curve of the easing popover, 78 × 62: its drawing and title on a
/// rounded tile, tinted and outlined in the accent colour when it is the
/// current curve (selected).
class EasingTile : public Tile {
    Q_OBJECT
public:
    EasingTile(const std::string& name, bool selected, QWidget* parent = nullptr);

    const std::string& name() const { return name_; }
    QSize sizeHint() const override { return {78, 62}; }

private:
    std::string name_;
};

/// The easing control: a one-line well with the current curve's drawing, its
/// title and chevrons; a click opens a popover with a tile for each of the
/// offered curves, three to a row. A click on a tile sets its curve and
/// closes the popover; a click elsewhere closes it without a change.
///
///   auto* easing = new EasingPicker("easeOutCubic", [&](const std::string& name) { edits.setParam(spec, id, name); });
class EasingPicker : public Field {
    Q_OBJECT
public:
    using Set = std::function<void(const std::string&)>;

    EasingPicker(const std::string& value, Set set, QWidget* parent = nullptr);

    void setValue(const std::string& value);
    const std::string& value() const { return value_; }
    QString shownTitle() const;
    /// Opens the popover, or closes it when open.
    void toggle();
    /// The open popover, or null.
    AnchoredPopover* popover() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void choose(const std::string& name);

    std::string value_;
    Set set_;
    CurveGlyph* glyph_;
    QLabel* title_;
    /// Guarded rather than cleared by a slot on the popover's destruction: a
    /// popover deleted with the picker goes after the picker's own part of it,
    /// when no code of the picker may run.
    QPointer<AnchoredPopover> popover_;
};

} // namespace zoetra
