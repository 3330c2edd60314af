/*
 * Checks the count of elements that an SVG turns into once its use elements are replaced by copies
 * of what they point to. The helpers build small documents whose expansion can be worked out by
 * hand, and the tests compare the total, the depth of copies within copies and the verdict whether
 * the drawing is within bounds. Documents that copy themselves are tested apart, since they have
 * no finite total.
 */
#include "app/website/SvgUseExpansion.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zoetra {
namespace {

std::string svg(const std::string& body)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg">)" + body + "</svg>";
}

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

/// Groups l0 … l<levels>, each drawing `copies` copies of the one before; l0 is a path.
std::string copiesOfCopies(int levels, int copies)
{
    // Level 0 is the only real shape; each later group consists of references to the group before
    // it, so the text grows by a fixed amount for each level while the drawing grows by a factor
    // of `copies`.
    std::string body = R"(<path id="l0" d="M0 0h1"/>)";
    for (int level = 1; level <= levels; ++level)
        body += "<g id=\"l" + std::to_string(level) + "\">" +
                repeated("<use href=\"#l" + std::to_string(level - 1) + "\"/>", copies) + "</g>";
    return svg(body);
}

TEST(SvgUseExpansionTest, countsWhatTheBrowserDrawsOnceEveryCopyIsExpanded)
{
    // The count stops one past the bound, so totals beyond it compare equal, whatever their real
    // size.
    constexpr std::uint64_t past = SvgUseExpansion::mostElements + 1;
    struct Case {
        const char* name;
        std::string svg;
        std::uint64_t elements;
        int nesting;
        bool drawable;
    };
    const std::string row = "<g id=\"row\">" + repeated("<rect width=\"1\"/>", 200) + "</g>";
    // A use counts as one element and its copy is added on top. For the shape used twice that is
    // svg, defs, path and two uses, 5 elements, plus two copied paths, 7 in total. The row cases
    // stand on either side of the bound: the svg and the row make 202 elements, and each use adds
    // 1 + 201, so 246 uses give 202 + 246 × 202 = 49,894 and 248 would give 50,298. Nine levels
    // fail on depth alone, with just 101 elements.
    const Case cases[] = {
        {"no copies", svg("<g><path/><text>Acme</text></g>"), 4, 0, true},
        {"a shape used twice", svg(R"(<defs><path id="p"/></defs><use href="#p"/><use href=" #p "/>)"), 7, 1, true},
        {"a copy of what comes later", svg(R"(<use href="#later"/><g id="later"><path/><path/></g>)"), 8, 1, true},
        {"the first of two equal ids", svg(R"(<use href="#d"/><g id="d"><path/></g><path id="d"/>)"), 7, 1, true},
        {"a copy of nothing", svg(R"(<use href="#missing"/><use/>)"), 3, 0, true},
        // 1 + the levels' own 1, 3, 5, … elements.
        {"copies nested eight deep", copiesOfCopies(8, 1), 82, 8, true},
        {"copies nested nine deep", copiesOfCopies(9, 1), 101, 9, false},
        {"246 copies of a row of 200", svg(row + repeated(R"(<use href="#row"/>)", 246)), 49'894, 1, true},
        {"248 copies of a row of 200", svg(row + repeated(R"(<use href="#row"/>)", 248)), past, 1, false},
        // A couple of kilobytes that would draw ten billion paths.
        {"ten copies of ten copies, nine deep", copiesOfCopies(9, 10), past, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SvgUseExpansion expansion = SvgUseExpansion::of(QByteArray::fromStdString(c.svg));
        EXPECT_EQ(expansion.elements, c.elements);
        EXPECT_EQ(expansion.nesting, c.nesting);
        EXPECT_FALSE(expansion.circular);
        EXPECT_EQ(expansion.isDrawable(), c.drawable);
    }
    EXPECT_LT(copiesOfCopies(9, 10).size(), 2500u);
}

TEST(SvgUseExpansionTest, aCopyOfItselfOrOfWhatHoldsItIsNeverDrawable)
{
    // The three ways a copy can lead back to itself: directly, through an element that holds it,
    // and through a second group that points back.
    const char* const cases[] = {
        R"(<use id="self" href="#self"/>)",
        R"(<g id="outer"><g><use href="#outer"/></g></g>)",
        R"(<g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g>)",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        const SvgUseExpansion expansion = SvgUseExpansion::of(QByteArray::fromStdString(svg(body)));
        EXPECT_TRUE(expansion.circular);
        EXPECT_FALSE(expansion.isDrawable());
    }
}

} // namespace
} // namespace zoetra
