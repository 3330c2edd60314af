/*
 * Runs SVG text through the sanitizer and compares the result as a whole string, so a test fails
 * when something hostile survives and also when a harmless shape is lost or written differently.
 * One test shows what an ordinary logo looks like afterwards, one goes through markup that runs
 * code or loads from outside, and one lists input that gives no document at all. The helper turns
 * both outcomes, cleaned text and refusal, into a plain string that the tests can compare.
 */
#include "app/website/SvgSanitizer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zoetra {
namespace {

// The root tag that the expected results start with: the default SVG namespace is the one
// namespace declaration left on it. The raw strings use "svg" as their delimiter because the
// markup holds sequences such as url(#g) followed by a quote, which would end an undelimited raw
// string early.
const std::string open = R"svg(<svg xmlns="http://www.w3.org/2000/svg">)svg";
const std::string emptySvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg"/>)svg";

// Gives a refusal its own text, so that it can't be mistaken for a document that was cleaned down
// to nothing and a failed comparison shows which of the two happened.
std::string cleaned(const std::string& svg)
{
    const auto result = SvgSanitizer::sanitize(QByteArray::fromStdString(svg));
    return result ? result->toStdString() : "(refused)";
}

TEST(SvgSanitizerTest, aPlainLogoKeepsItsDrawing)
{
    // Paths, a gradient painted through url(#g), a reused symbol, text, a
    // style attribute of presentation properties and a transform.
    const std::string logo = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 40" width="100" height="40">
<title>Acme</title>
<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#f30"/><stop offset="1" style="Stop-Color: rgb(0, 102, 255); stop-opacity: .8"/></linearGradient>
<path id="mark" d="M0 0h10v10z" fill-rule="evenodd"/></defs>
<g transform="translate(2 2) rotate(45)"><use xlink:href="#mark" fill="url(#g)"/><circle cx="20" cy="20" r="5" fill="url( '#g' )" stroke="#000" stroke-width="2"/></g>
<text x="30" y="30" font-family="'Brand Sans', sans-serif" font-weight="700">Acme &amp; Co</text>
</svg>)svg";
    // The drawing survives, but not byte for byte. The XML declaration and the xlink namespace go,
    // and xlink:href becomes a plain href written after the element's other attributes. A style
    // attribute is rebuilt from its declarations, so "Stop-Color: rgb(0, 102, 255); stop-opacity:
    // .8" loses its capitals and the spaces after the colons. Presentation attributes keep their
    // spelling, as the spaces in url( '#g' ) show, and so do the line breaks between elements.
    EXPECT_EQ(cleaned(logo), R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 40" width="100" height="40">
<title>Acme</title>
<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#f30"/><stop offset="1" style="stop-color:rgb(0, 102, 255);stop-opacity:.8"/></linearGradient>
<path id="mark" d="M0 0h10v10z" fill-rule="evenodd"/></defs>
<g transform="translate(2 2) rotate(45)"><use fill="url(#g)" href="#mark"/><circle cx="20" cy="20" r="5" fill="url( '#g' )" stroke="#000" stroke-width="2"/></g>
<text x="30" y="30" font-family="'Brand Sans', sans-serif" font-weight="700">Acme &amp; Co</text>
</svg>)svg");
}

TEST(SvgSanitizerTest, hostileLogosLoseWhatRunsOrReachesOutside)
{
    // Each case gives the whole document before and after cleaning; the name is printed when that
    // case fails.
    struct Case {
        const char* name;
        std::string svg;
        std::string cleaned;
    };
    // Removal works at three depths. An element that isn't allowed goes with all it contains: the
    // rect inside the link with a javascript: address disappears too. An allowed element with a
    // bad attribute loses just that attribute, so a use element with an outside address stays as
    // an empty use. Inside a style attribute single declarations go, and the attribute itself goes
    // once none is left, as on the first rect of the outside loads case, which loses all six.
    const Case cases[] = {
        // <p/> ends the SVG when the markup is inlined into an HTML page, and the iframe after it becomes live.
        {"html that breaks out of an inlined svg",
         open + R"svg(<rect width="1"/><p/><iframe srcdoc="&lt;script&gt;parent.document.title=1&lt;/script&gt;"/><circle r="1"/></svg>)svg",
         open + R"svg(<rect width="1"/><circle r="1"/></svg>)svg"},
        {"elements of the html namespace",
         open + R"svg(<h:div xmlns:h="http://www.w3.org/1999/xhtml"><h:img src="x" onerror="go()"/></h:div><foreignObject><p xmlns="http://www.w3.org/1999/xhtml">x</p></foreignObject><rect/></svg>)svg",
         open + "<rect/></svg>"},
        {"elements without namespace inside the svg",
         open + R"svg(<g><script xmlns="">go()</script></g></svg>)svg", open + "<g/></svg>"},
        {"scripts", open + R"svg(<script>go()</script><script href="https://x.example/a.js"/></svg>)svg", emptySvg},
        {"css escapes in a style attribute",
         open + R"svg(<rect style="fill:\75 rl(https://x.example/a);stroke:red;f\69ll:blue;color:\'"/></svg>)svg",
         open + R"svg(<rect style="stroke:red"/></svg>)svg"},
        {"style elements, whatever they hold",
         open + R"svg(<style>@\69mport "https://x.example/a.css";</style><style>.a { fill: url(#g) }</style><rect/></svg>)svg",
         open + "<rect/></svg>"},
        {"outside loads in styles: url, image-set, image, src, var, expression",
         open + R"svg(<rect style="fill:url(https://x.example/a);stroke:image-set('https://x.example/b.png' 1x);color:image(x);filter:src(x);mask:var(--a);opacity:expression(go())"/><rect style="fill:red; @import url(x)"/><rect style="fill:/**/red"/></svg>)svg",
         open + R"svg(<rect/><rect style="fill:red"/><rect/></svg>)svg"},
        {"outside loads in presentation attributes",
         open + R"svg(<rect fill="url(https://x.example/p)" stroke="-webkit-image-set(url(x.png) 1x)" filter="url(#f) url(//x.example/f)" mask="url(&quot;data:image/svg+xml,x&quot;)" clip-path="u\rl(x)"/></svg>)svg",
         open + "<rect/></svg>"},
        {"animations that set a reference",
         open + R"svg(<a><set attributeName="href" to="javascript:go()"/></a><rect><animate attributeName="href" values="javascript:go()"/><set attributeName="xlink:href" to="https://x.example"/><animateTransform/><animateMotion/></rect></svg>)svg",
         open + "<rect/></svg>"},
        {"meta refresh, in either namespace",
         open + R"svg(<meta http-equiv="refresh" content="0;url=https://x.example"/><h:meta xmlns:h="http://www.w3.org/1999/xhtml" http-equiv="refresh" content="0;url=javascript:go()"/></svg>)svg",
         emptySvg},
        {"references that leave the file",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><use href="https://x.example/s.svg#a"/><use xlink:href="//x.example/s.svg#a"/><use href="s.svg#a"/><linearGradient href="file:///etc/passwd"/><image href="data:image/png;base64,AA=="/><use href="#a" xlink:href="https://x.example/#a"/><use xlink:href="#b"/></svg>)svg",
         open + R"svg(<use/><use/><use/><linearGradient/><use href="#a"/><use href="#b"/></svg>)svg"},
        {"javascript: addresses",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><a href="javascript:go()"><rect/></a><use href=" java&#9;script:go()"/><use xlink:href="javascript:go()"/><feImage href="javascript:go()"/></svg>)svg",
         open + "<use/><use/></svg>"},
        {"event handlers in any case",
         open + R"svg(<g onload="go()" OnClick="go()" onmouseover="go()"><rect onbegin="go()" width="2"/></g></svg>)svg",
         open + R"svg(<g><rect width="2"/></g></svg>)svg"},
        {"attributes of other namespaces and unknown names",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:e="urn:evil" xml:space="preserve"><rect e:fill="red" data-x="1" class="a" tabindex="0" Fill="red"/></svg>)svg",
         open + "<rect/></svg>"},
        {"entities declared to smuggle markup",
         R"svg(<!DOCTYPE svg [<!ENTITY x "<iframe xmlns='http://www.w3.org/1999/xhtml' srcdoc='go()'/>"><!ENTITY file SYSTEM "file:///etc/passwd">]>)svg" +
             open + "&x;<text>&file;</text><rect/></svg>",
         open + "<text/><rect/></svg>"},
        {"processing instructions and comments",
         R"svg(<?xml-stylesheet href="https://x.example/s.css"?>)svg" + open + "<!-- <p/><iframe/> --><?php go() ?><rect/></svg>",
         open + "<rect/></svg>"},
        {"text stays text",
         open + R"svg(<text>&lt;/svg&gt;&lt;img src=x onerror=go()&gt;<![CDATA[<p/><iframe/>]]></text></svg>)svg",
         open + "<text>&lt;/svg&gt;&lt;img src=x onerror=go()&gt;&lt;p/&gt;&lt;iframe/&gt;</text></svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entities and CDATA are resolved by the parser before this comparison, so the expected
        // text shows what they stood for: the iframe from the entity x is dropped like one written
        // out, the external entity adds nothing to its text element, and CDATA comes back as
        // escaped text.
        EXPECT_EQ(cleaned(c.svg), c.cleaned);
    }
}

TEST(SvgSanitizerTest, refusesWhatIsNotAnSvgDocument)
{
    // The root must be an svg element in the SVG namespace; a matching name without the namespace,
    // or the namespace on another element, isn't enough. In the last document the entities
    // multiply: b to e each repeat the one before sixteen times, so one &e; stands for 65,536
    // copies of a, and the eight in the text for 524,288. It has to be refused rather than
    // expanded.
    const char* const refused[] = {
        "",
        "<svg><rect></svg>",                                            // not well-formed
        R"svg(<svg xmlns="http://www.w3.org/2000/svg">&nbsp;</svg>)svg",      // undeclared entity
        "<svg><rect/></svg>",                                           // no SVG namespace
        R"svg(<html xmlns="http://www.w3.org/1999/xhtml"/>)svg",              // another root
        R"svg(<p xmlns="http://www.w3.org/2000/svg"><svg/></p>)svg",          // an svg that is not the root
        R"svg(<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">]><svg xmlns="http://www.w3.org/2000/svg"><text>&e;&e;&e;&e;&e;&e;&e;&e;</text></svg>)svg",
    };
    for (const char* svg : refused)
        EXPECT_EQ(cleaned(svg), "(refused)") << svg;
}

} // namespace
} // namespace zoetra
