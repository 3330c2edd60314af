#include "app/views/stage/PreviewFrame.hpp"

#include <QPainterPath>
#include <QRegion>

namespace zoetra {

PreviewFrame::PreviewFrame(QWidget* pageView, QWidget* parent) : QWidget(parent), pageView_(pageView)
{
    pageView_->setParent(this);
    pageView_->show();
}

void PreviewFrame::resizeEvent(QResizeEvent*)
{
    pageView_->setGeometry(rect());
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

} // namespace zoetra
