#include "app/views/kit/SeparatorSplitter.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QSplitterHandle>

namespace zoetra {

SeparatorSplitter::SeparatorSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(1);
}

QSplitterHandle* SeparatorSplitter::createHandle()
{
    // The handle fills itself with its own palette's window colour; the style
    // draws no grip on a handle one pixel wide.
    QSplitterHandle* handle = QSplitter::createHandle();
    QPalette line = handle->palette();
    line.setColor(QPalette::Window, semantic::separator());
    handle->setPalette(line);
    handle->setAutoFillBackground(true);
    return handle;
}

} // namespace zoetra
