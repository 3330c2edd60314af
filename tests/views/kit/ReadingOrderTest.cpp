// The order in which Tab visits a window's stops, from their places alone.
#include "app/views/kit/ReadingOrder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using readingOrder::Place;

TEST(ReadingOrder, goesRegionByRegionAndRowByRowEachFromTheLeft)
{
    struct Case {
        const char* name;
        std::vector<Place> places;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"one row, made right to left", {{0, {300, 10, 80, 20}}, {0, {200, 10, 80, 20}}, {0, {100, 10, 80, 20}}}, {2, 1, 0}},
        {"a lower row made first", {{0, {10, 100, 80, 20}}, {0, {10, 10, 80, 20}}}, {1, 0}},
        {"a small button level with a card's middle shares its row",
         {{0, {300, 40, 20, 20}}, {0, {100, 10, 120, 80}}, {0, {500, 10, 120, 80}}}, {1, 0, 2}},
        {"buttons beside a tall list's lower end come after the list",
         {{0, {400, 300, 60, 20}}, {0, {10, 10, 360, 330}}, {0, {10, 360, 360, 40}}}, {1, 0, 2}},
        {"rows a few points apart", {{0, {200, 601, 100, 20}}, {0, {10, 596, 30, 30}}, {0, {150, 640, 60, 20}}}, {1, 0, 2}},
        {"a region named earlier comes first wherever it lies",
         {{1, {10, 10, 80, 20}}, {0, {10, 500, 80, 20}}, {2, {10, 0, 80, 20}}}, {1, 0, 2}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readingOrder::sorted(c.places), c.expected) << c.name;
}

} // namespace
} // namespace zoetra
