#include "app/views/kit/AdaptiveGrid.hpp"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zoetra::adaptiveGridTest {

/// Three items at least 40, 80 and 60 points high (the third hidden where asked) laid
/// out in a grid 500 points wide of columns from 150 points, 10 apart.
TEST(AdaptiveGrid, fillsRowsFromTheLeadingEdgeAndSharesTheWidth)
{
    struct Case {
        const char* name;
        AdaptiveGrid::Shape shape;
        bool thirdHidden;
        std::vector<QRect> places;
        int height;
    };
    const Case cases[] = {
        {"three columns share the width, even rows", {.minimumColumn = 150, .gap = 10, .evenRows = true}, false,
         {QRect(0, 0, 160, 80), QRect(170, 0, 160, 80), QRect(340, 0, 160, 80)}, 80},
        {"each item as high as it asks", {.minimumColumn = 150, .gap = 10}, false,
         {QRect(0, 0, 160, 40), QRect(170, 0, 160, 80), QRect(340, 0, 160, 60)}, 80},
        {"a column never wider than the maximum", {.minimumColumn = 200, .maximumColumn = 220, .gap = 10}, false,
         {QRect(0, 0, 220, 40), QRect(230, 0, 220, 80), QRect(0, 90, 220, 60)}, 150},
        {"a hidden item takes no place", {.minimumColumn = 200, .gap = 10, .evenRows = true}, true,
         {QRect(0, 0, 245, 80), QRect(255, 0, 245, 80)}, 80},
        {"inside the padding", {.minimumColumn = 150, .gap = 10, .padding = 20, .evenRows = true}, false,
         {QRect(20, 20, 225, 80), QRect(255, 20, 225, 80), QRect(20, 110, 225, 60)}, 190},
    };
    for (const Case& c : cases) {
        QWidget host;
        auto* grid = new AdaptiveGrid(c.shape, &host);
        std::vector<QWidget*> items;
        for (const int height : {40, 80, 60}) {
            auto* item = new QWidget;
            item->setMinimumHeight(height);
            grid->addWidget(item);
            items.push_back(item);
        }
        if (c.thirdHidden)
            items[2]->hide();
        EXPECT_EQ(grid->heightForWidth(500), c.height) << c.name;
        grid->setGeometry(QRect(0, 0, 500, c.height));
        for (std::size_t at = 0; at < c.places.size(); ++at)
            EXPECT_EQ(items[at]->geometry(), c.places[at]) << c.name << ", item " << at;
    }
}

} // namespace zoetra::adaptiveGridTest
