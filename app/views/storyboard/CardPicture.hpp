#pragma once

#include "app/views/kit/KeptDrawing.hpp"
#include "app/views/kit/ScaledImage.hpp"
#include "app/views/storyboard/CardLook.hpp"

#include <QImage>
#include <QPainterPath>
#include <QWidget>

namespace zoetra {

class Spinner;
class WorkingShimmer;

/// The picture at the top of a storyboard card: the scene's background in the
/// shape of its frame with its thumbnail over it (a spinner while there is
/// none), the status badge in the top-trailing corner, and the working
/// shimmer while the agent works on the scene. As wide as the card, at most
/// 220 high; its top corners are rounded. A double click asks to open the scene.
class CardPicture : public QWidget {
    Q_OBJECT
public:
    /// What the picture shows of its scene.
    struct Look {
        long long sceneWidth = 0;
        long long sceneHeight = 0;
        QColor background;
        QImage thumbnail;
        cardLook::Badge badge = cardLook::Badge::none;
        bool working = false;
    };

    explicit CardPicture(QWidget* parent = nullptr);

    void present(Look look);
    const Look& look() const { return look_; }
    WorkingShimmer* shimmer() const { return shimmer_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

signals:
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// The picture and its badge within its rounded shape.
    void paintWhole(QPainter& painter);
    /// Everything but the badge.
    void paintPicture(QPainter& painter);
    void paintBadge(QPainter& painter) const;

    Look look_;
    /// The thumbnail at the size the card shows it, kept for the repaints under the working light.
    ScaledImage thumbnail_;
    /// The picture as drawn, copied on the repaints under the working light.
    KeptDrawing kept_;
    Spinner* spinner_;
    WorkingShimmer* shimmer_;
};

} // namespace zoetra
