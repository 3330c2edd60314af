#pragma once

#include "app/views/timeline/LayerBar.hpp"
#include "app/views/timeline/LayerRowPlan.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QLineEdit;
class QMenu;
class QMimeData;

namespace zoetra {

class BeatSnap;
class Conversation;
class EditorNavigation;
class LayerEdits;
class RowToggle;
class Selection;
class WorkingShimmer;

/// One layer of the selected scene in the layer timeline: the 232-point name
/// column (type tile, name renamed in place, lock and eye toggles) and the
/// lane with the layer's bar. A click selects the layer unless it is locked;
/// dragging the name column carries the layer's id as plain text, and a drop
/// on a row moves the dropped layer to that row's place in its own list; the
/// context menu offers the layer's commands. Every change goes through the
/// model; the row keeps only what it shows and the state of a rename or drop.
class LayerRow : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the row and its bar draw from and act through.
    struct Concerns {
        const Selection& selection;
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
        BeatSnap& beatSnap;
        const Conversation& conversation;
    };

    static constexpr double nameColumnWidth = 232;

    LayerRow(const Concerns& concerns, LayerBar::PublishGuide publishGuide, QWidget* parent = nullptr);

    /// Shows `layer` at `stackIndex` of its own list, its bar over `duration` seconds.
    void showLayer(const ResolvedScene::Layer& layer, int stackIndex, double duration);

    const std::string& layerId() const { return layer_.id; }
    int stackIndex() const { return stackIndex_; }
    bool selected() const;
    bool renaming() const { return renaming_; }
    bool hovering() const { return hovering_; }
    bool dropTargeted() const { return dropTargeted_; }

    /// Puts the layer's name into the field and gives it the keyboard focus.
    void startRenaming();
    /// The context menu, its entries wired to the model.
    QMenu* makeMenu(QWidget* parent);
    /// What dragging the name column carries: the layer's id as plain text.
    QMimeData* dragData() const;
    /// The picture carried while reordering: the tile and the name on a capsule.
    QPixmap dragPreview() const;

    LayerBar& bar() { return *bar_; }
    RowToggle& lockToggle() { return *lock_; }
    RowToggle& eyeToggle() { return *eye_; }
    QLineEdit& nameField() { return *nameField_; }
    WorkingShimmer& shimmer() { return *shimmer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void setHovering(bool hovering);
    void selectByClick();
    void commitRename();
    void cancelRename();
    void run(layerRow::Command command);
    void startDrag();
    void paintNameColumn(QPainter& painter) const;
    QRectF nameBox() const;

    Concerns concerns_;
    ResolvedScene::Layer layer_;
    int stackIndex_ = 0;
    double duration_ = 1;
    bool renaming_ = false;
    bool hovering_ = false;
    bool dropTargeted_ = false;
    std::optional<QPointF> press_;
    /// How much of the hover background shows, 0 … 1, eased over 0.12 s.
    QVariantAnimation hoverFade_;
    RowToggle* lock_;
    RowToggle* eye_;
    QLineEdit* nameField_;
    LayerBar* bar_;
    WorkingShimmer* shimmer_;
};

} // namespace zoetra
