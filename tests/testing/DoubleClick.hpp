#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace zoetra::test {

/// Double-clicks `widget` at `point` with the left button and lets the button
/// go. Qt 6.4's `QTest::mouseDClick` on a widget leaves the button held in the
/// application's state, so that every later pointer move, in this test or the
/// next one in the same process, reads as a drag: no widget sees the pointer
/// enter, and none shows its hover.
inline void doubleClick(QWidget& widget, QPoint point)
{
    QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace zoetra::test
