#pragma once

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

// A painter misused (begun on a widget outside its paint event, set up while
// inactive, left unended…) only says so on standard error, and the picture
// quietly misses what it drew. View and screen tests fail on such a warning.
namespace zoetra::test::painterWarnings {

/// Whether Qt's message is a painter's complaint.
inline bool isPainterWarning(const QString& message)
{
    return message.startsWith(QLatin1String("QPainter")) || message.startsWith(QLatin1String("QWidget::paintEngine")) ||
           message.contains(QLatin1String("Painter not active")) ||
           message.contains(QLatin1String("Paint device returned engine"));
}

/// The handler installed before ours, which every message still reaches.
inline QtMessageHandler& previousHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

inline void failOnPainterWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isPainterWarning(message))
        ADD_FAILURE() << "a painter misused: " << message.toStdString();
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

/// Makes every painter warning a failure of the test that runs; once is
/// enough, and a second call keeps the handler that was there before the first.
inline void failTestsOnThem()
{
    const QtMessageHandler replaced = qInstallMessageHandler(failOnPainterWarning);
    if (replaced != failOnPainterWarning)
        previousHandler() = replaced;
}

} // namespace zoetra::test::painterWarnings
