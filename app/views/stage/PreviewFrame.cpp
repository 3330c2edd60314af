#include "app/views/stage/PreviewFrame.hpp"

#include "app/views/kit/RoundedEdges.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {

/// The stage's background drawn into the frame's four corners, outside the
/// rounded rectangle, with smooth edges; it lies on the page's view and lets
/// every click through.
class PreviewFrame::Corners : public QWidget {
public:
    explicit Corners(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Masked to the four corner squares, the corners are not painted again
    // when the page or an overlay repaints anywhere else.
    void resizeEvent(QResizeEvent*) override
    {
        setMask(roundedEdges(rect(), cornerRadius, 0));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        outside_ = QPainterPath();
        outside_.addRect(QRectF(rect()));
        outside_ = outside_.subtracted(rounded);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outside_, semantic::stageBackground());
    }

private:
    /// What lies outside the rounded rectangle, made once for the frame's size.
    QPainterPath outside_;
};

PreviewFrame::PreviewFrame(QWidget* pageView, QWidget* parent)
    : QWidget(parent), pageView_(pageView), corners_(new Corners(this))
{
    pageView_->setParent(this);
    pageView_->show();
    corners_->raise();
}

void PreviewFrame::resizeEvent(QResizeEvent*)
{
    if (pageView_)
        pageView_->setGeometry(rect());
    corners_->setGeometry(rect());
}

} // namespace zoetra
