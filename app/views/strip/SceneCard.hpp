#pragma once

#include "app/views/kit/KeptDrawing.hpp"
#include "app/views/kit/ScaledImage.hpp"

#include <QImage>
#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <string>

class QMenu;

namespace zoetra {

class EditorNavigation;
class Playback;
class OpenProject;
class SceneEdits;
class Selection;
class Spinner;
class WindowState;
class WorkingShimmer;

/// One scene in the scene strip: its picture (the thumbnail, or its background
/// colour with a spinner until there is one) with the number badge (red while
/// the scene fails to build or run) and the selection ring, and under it the
/// scene's name and length. A click selects the scene (in whole-video mode it
/// seeks the video to the scene's start) and gives the card the keyboard; the
/// card drags its scene id as plain text and takes such drops to reorder; its
/// context menu (by the pointer, the Menu key or Shift+F10) duplicates, moves
/// and deletes. While hovered it lifts a little (shadow, 1.02 scale).
class SceneCard : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the card draws from and acts through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        WindowState& windowState;
        Playback& playback;
        EditorNavigation& navigation;
    };

    /// What the card shows; the strip reads it from the model.
    struct Look {
        long long index = 0; ///< the scene's place in the strip, from 0
        std::size_t sceneCount = 0;
        double start = 0; ///< video seconds
        QString name;
        QString length;
        QColor background;
        QImage thumbnail;
        bool selected = false;
        bool failing = false;
        bool working = false;
    };

    static constexpr int pictureWidth = 128;
    static constexpr int pictureHeight = 72;
    /// The space between the picture and the selection ring.
    static constexpr int ringPadding = 3;
    static constexpr int cardWidth = pictureWidth + 2 * ringPadding;

    SceneCard(const Concerns& concerns, SceneEdits& edits, std::string sceneId, QWidget* parent = nullptr);

    void present(Look look);
    const Look& look() const { return look_; }
    const std::string& sceneId() const { return sceneId_; }
    bool hovering() const { return hovering_; }
    bool dropTargeted() const { return dropTargeted_; }
    /// The picture's place in the card.
    static QRect pictureBox() { return {ringPadding, ringPadding, pictureWidth, pictureHeight}; }
    /// The picture alone, as the drag shows it.
    QPixmap picture() const;
    /// The context menu: Duplicate, Move Left, Move Right, Delete, each enabled as the card's place allows.
    QMenu* makeMenu(QWidget* parent);
    /// What a click does: selects the scene, or in whole-video mode seeks to its start.
    void click();

    QSize sizeHint() const override;

signals:
    /// A drag carrying text entered or left the card.
    void dropTargetChanged(bool targeted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startDrag();
    void setDropTargeted(bool targeted);
    void paintCard(QPainter& painter) const;
    void paintPicture(QPainter& painter) const;
    void paintBadge(QPainter& painter) const;
    void paintNameLine(QPainter& painter) const;

    Concerns concerns_;
    SceneEdits& edits_;
    std::string sceneId_;
    Look look_;
    /// The thumbnail at the size the card shows it, kept for the repaints under the working light.
    mutable ScaledImage thumbnail_;
    /// The card as drawn, copied on the repaints under the working light.
    KeptDrawing kept_;
    bool hovering_ = false;
    bool dropTargeted_ = false;
    std::optional<QPoint> pressedAt_;
    double lift_ = 0; ///< 0 resting … 1 hovered, eased
    QVariantAnimation liftAnimation_;
    QWidget* pictureArea_;
    Spinner* spinner_;
    WorkingShimmer* shimmer_;
};

} // namespace zoetra
