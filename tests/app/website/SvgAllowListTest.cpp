/*
 * Pins down which CSS values and style declarations an SVG logo may keep. The first test feeds
 * single values to the check; the second feeds whole style attributes to the reduction, which
 * keeps a declaration only when both its property and its value pass.
 */
#include "app/website/SvgAllowList.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(SvgAllowListTest, aValueMayOnlyPaint)
{
    const char16_t* const safe[] = {
        u"#ff3300", u"rgb(255, 51, 0)", u"HSLA(0 0% 0% / .5)", u"url(#g)", u"URL( \"#g\" ) #fff", u"url('#a.b:c-d_e')",
        u"matrix(1 0 0 1 0 0) translate(2) scale(2) rotate(45 1 1) skewX(3)", u"'Brand Sans', sans-serif",
        u"M0 0L10 10z", u"", u"10px",
    };
    const char16_t* const unsafe[] = {
        u"url(https://x.example/a)", u"url(#a) url(b)", u"url(#)", u"url(#a", u"url(#a'b)", u"url('#a\")",
        u"\\75 rl(x)", u"u\\rl(x)", u"image-set(\"a.png\" 1x)", u"-webkit-image-set(x)", u"image(x)", u"src(x)",
        u"var(--a)", u"attr(href)", u"env(x)", u"calc(1px)", u"expression(go())", u"(x)", u"red;x:y",
        u"red}a{b", u"@import 'x'", u"red/**/", u"a<b", u"a>b", u"xurl(#a)",
    };
    for (const char16_t* value : safe)
        EXPECT_TRUE(SvgAllowList::isSafeValue(value)) << QString::fromUtf16(value).toStdString();
    for (const char16_t* value : unsafe)
        EXPECT_FALSE(SvgAllowList::isSafeValue(value)) << QString::fromUtf16(value).toStdString();
}

TEST(SvgAllowListTest, aStyleKeepsOnlySafePresentationDeclarations)
{
    struct Case {
        const char16_t* style;
        const char16_t* reduced;
    };
    // Declarations are cut at semicolons even inside quotes. The last case therefore splits into a
    // font-family value with an open quote, which stays, and a fill with an outside address, which
    // goes. An empty value passes the value check above, yet "opacity:" is dropped here, as is
    // "fill" without a colon.
    const Case cases[] = {
        {u"fill: red; STROKE : #000 ;", u"fill:red;stroke:#000"},
        {u"fill:url(#g);background:url(#g);position:fixed", u"fill:url(#g)"},
        {u"behavior:url(#x);-moz-binding:url(#x);content:'x';fill", u""},
        {u"fill:red !important;opacity:", u"fill:red !important"},
        {u"font-family:\"a;fill:url(https://x.example)\"", u"font-family:\"a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SvgAllowList::reducedStyle(c.style), QString::fromUtf16(c.reduced)) << QString::fromUtf16(c.style).toStdString();
}

} // namespace
} // namespace zoetra
