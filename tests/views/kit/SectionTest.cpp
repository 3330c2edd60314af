#include "app/views/kit/Section.hpp"

#include <QLabel>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(Section, showsItsTitleAsWrittenInSemiboldAboveTheContentByItsGap)
{
    for (const Section::Look look : {Section::sheet(), Section::window()}) {
        auto* content = new QLabel(QStringLiteral("content"));
        Section section(QStringLiteral("<b>Format</b> & size"), content, look);
        section.resize(section.sizeHint());
        section.show();
        EXPECT_EQ(section.title()->text(), "<b>Format</b> & size");
        EXPECT_EQ(section.title()->textFormat(), Qt::PlainText);
        EXPECT_GE(section.title()->font().weight(), QFont::DemiBold);
        EXPECT_EQ(content->y(), section.title()->geometry().bottom() + 1 + look.gap);
    }
}

} // namespace
} // namespace zoetra
