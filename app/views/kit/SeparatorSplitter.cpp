#include "app/views/kit/SeparatorSplitter.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>
#include <QSplitterHandle>

namespace zoetra {
namespace {

class SeparatorHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), semantic::separator());
    }
};

} // namespace

SeparatorSplitter::SeparatorSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(1);
}

QSplitterHandle* SeparatorSplitter::createHandle() { return new SeparatorHandle(orientation(), this); }

} // namespace zoetra
