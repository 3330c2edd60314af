#include "testing/PainterWarnings.hpp"

#include <QPainter>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace zoetra {
namespace {

TEST(PainterWarnings, aPaintersComplaintIsToldFromOtherMessages)
{
    const std::pair<const char*, bool> messages[] = {
        {"QPainter::begin: Paint device returned engine == 0, type: 1", true},
        {"QPainter::setPen: Painter not active", true},
        {"QWidget::paintEngine: Should no longer be called", true},
        {"QPainter::end: Painter not active, aborted", true},
        {"QFont::setPointSizeF: Point size <= 0 (0.000000), must be greater than 0", false},
        {"js: Uncaught TypeError", false},
    };
    for (const auto& [message, painter] : messages)
        EXPECT_EQ(test::painterWarnings::isPainterWarning(QString::fromLatin1(message)), painter) << message;
}

TEST(PainterWarnings, aMisusedPainterFailsTheTestThatUsesIt)
{
    test::painterWarnings::failTestsOnThem();
    EXPECT_NONFATAL_FAILURE(
        {
            QPainter inactive;
            inactive.setPen(Qt::red);
        },
        "a painter misused: QPainter::setPen: Painter not active");
}

TEST(PainterWarnings, installingTwiceReportsAWarningOnce)
{
    test::painterWarnings::failTestsOnThem();
    test::painterWarnings::failTestsOnThem();
    EXPECT_NONFATAL_FAILURE(
        {
            QPainter inactive;
            inactive.setPen(Qt::red);
        },
        "a painter misused");
}

} // namespace
} // namespace zoetra
