#include "app/website/SvgSanitizer.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(SvgSanitizerTest, dropsEverythingThatRunsOrReachesOutside)
{
    struct Case {
        const char* name;
        const char* svg;
        const char* cleaned; // nullptr: refused
    };
    const Case cases[] = {
        {"plain drawing kept",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><path d="M0 0h2" fill="#fff"/></svg>)svg",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><path d="M0 0h2" fill="#fff"/></svg>)svg"},
        {"scripts, html and handlers",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" onload="a()"><script>b()</script><g OnClick="c()"><foreignObject><p xmlns="http://www.w3.org/1999/xhtml">x</p></foreignObject><rect/></g></svg>)svg",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg"><g><rect/></g></svg>)svg"},
        {"references: fragments and embedded pictures stay",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><use xlink:href="#a"/><use href="https://x.example/s.svg#a"/><image href="data:image/png;base64,AA=="/><a href=" javascript:go()"><rect fill="url(#grad)"/></a><rect fill="url(http://x.example/p)"/><rect style="fill: url('//x.example/p')"/></svg>)svg",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><use xlink:href="#a"/><use/><image href="data:image/png;base64,AA=="/><a><rect fill="url(#grad)"/></a><rect/><rect/></svg>)svg"},
        {"javascript hidden by a tab",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><animate attributeName=\"href\" to=\"java\tscript:go()\"/></svg>",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg"><animate attributeName="href"/></svg>)svg"},
        {"style sheets: local kept, importing or outside dropped",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg"><style>.a { fill: url(#g) } a > b {}</style><style>@import "https://x.example/a.css";</style><style>.b { background: url(https://x.example/p.png) }</style></svg>)svg",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg"><style>.a { fill: url(#g) } a &gt; b {}</style></svg>)svg"},
        {"document type and processing instructions left out",
         R"svg(<?xml version="1.0"?><?xml-stylesheet href="https://x.example/s.css"?><!DOCTYPE svg><svg xmlns="http://www.w3.org/2000/svg"/>)svg",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg"/>)svg"},
        {"not XML", "<svg><rect></svg>", nullptr},
        {"not an SVG", R"svg(<html xmlns="http://www.w3.org/1999/xhtml"/>)svg", nullptr},
        {"undeclared entity", "<svg>&nbsp;</svg>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cleaned = SvgSanitizer::sanitize(c.svg);
        if (!c.cleaned) {
            EXPECT_FALSE(cleaned.has_value()) << cleaned->toStdString();
            continue;
        }
        ASSERT_TRUE(cleaned.has_value());
        EXPECT_EQ(cleaned->toStdString(), c.cleaned);
    }
}

} // namespace
} // namespace zoetra
