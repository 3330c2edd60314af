#include "app/views/chat/InlineMarkdown.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// The rich text inside the wrapper that keeps spaces.
std::string body(const char* markdown)
{
    const QString html = inlineMarkdown::html(QString::fromUtf8(markdown));
    const QString open = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    EXPECT_TRUE(html.startsWith(open) && html.endsWith(QStringLiteral("</span>"))) << html.toStdString();
    return html.mid(open.size(), html.size() - open.size() - 7).toStdString();
}

TEST(InlineMarkdown, escapesMarkupBeforeStylingSoTagsShowAsText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<img src=x>", "&lt;img src=x&gt;"},
        {"<a href=\"https://evil.example\">go</a>", "&lt;a href=&quot;https://evil.example&quot;&gt;go&lt;/a&gt;"},
        {"Fish & chips", "Fish &amp; chips"},
        {"**<b>x</b>**", "<b>&lt;b&gt;x&lt;/b&gt;</b>"},
        {"`<script>`", "<code>&lt;script&gt;</code>"},
        {"![logo](https://example.com/logo.png)", "!<a href=\"https://example.com/logo.png\">logo</a>"},
    };
    for (const auto& [markdown, html] : cases)
        EXPECT_EQ(body(markdown), html) << markdown;
}

TEST(InlineMarkdown, stylesStrongEmphasisCodeAndLinks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Made it **bold**.", "Made it <b>bold</b>."},
        {"__bold__", "<b>bold</b>"},
        {"an *aside* and _another_", "an <i>aside</i> and <i>another</i>"},
        {"***both***", "<b><i>both</i></b>"},
        {"*a **b** c*", "<i>a <b>b</b> c</i>"},
        {"Run `npm test` now", "Run <code>npm test</code> now"},
        {"`` a`b ``", "<code>a`b</code>"},
        {"`**not bold**`", "<code>**not bold**</code>"},
        {"See [the docs](https://example.com/a?b=1&c=2).",
         "See <a href=\"https://example.com/a?b=1&amp;c=2\">the docs</a>."},
        {"[**Docs**](http://x.org)", "<a href=\"http://x.org\"><b>Docs</b></a>"},
        {"[mail](mailto:a@b.org)", "<a href=\"mailto:a@b.org\">mail</a>"},
    };
    for (const auto& [markdown, html] : cases)
        EXPECT_EQ(body(markdown), html) << markdown;
}

TEST(InlineMarkdown, leavesWhatOpensNothingAsWritten)
{
    const std::pair<const char*, const char*> cases[] = {
        {"scene_intro_title.tsx", "scene_intro_title.tsx"},
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"**unclosed", "**unclosed"},
        {"a ** b", "a ** b"},
        {"\\*not em\\*", "*not em*"},
        {"a `tick", "a `tick"},
        {"[script](javascript:alert(1))", "[script](javascript:alert(1))"},
        {"[file](file:///etc/passwd)", "[file](file:///etc/passwd)"},
        {"[label] (https://x.org)", "[label] (https://x.org)"},
        {"", ""},
    };
    for (const auto& [markdown, html] : cases)
        EXPECT_EQ(body(markdown), html) << markdown;
}

TEST(InlineMarkdown, linksAndCodeSpansBindBeforeEmphasis)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[a `]` b](https://x.org)", "<a href=\"https://x.org\">a <code>]</code> b</a>"},
        {"*a [b*](https://x.org)", "*a <a href=\"https://x.org\">b*</a>"},
        {"[*a](https://x.org)*", "<a href=\"https://x.org\">*a</a>*"},
        {"*a **b*c** d*", "<i>a **b</i>c** d*"},
        {"[outer [inner](https://i.org)](https://o.org)",
         "<a href=\"https://o.org\">outer <a href=\"https://i.org\">inner</a></a>"},
        {"[a [b](https://x.org)", "[a <a href=\"https://x.org\">b</a>"},
        {"\\\\`code`", "\\<code>code</code>"},
    };
    for (const auto& [markdown, html] : cases)
        EXPECT_EQ(body(markdown), html) << markdown;
}

/// Long replies of the shapes that make a scanner search ahead again and again:
/// every span nested in the one before, and openers that never close.
TEST(InlineMarkdown, longRepliesOfAnyShapeConvertWhole)
{
    constexpr int count = 20000;
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    std::string backtickRuns; // runs of 1, 2, … 200 backticks, no two alike
    for (int length = 1; length <= 200; ++length)
        backtickRuns += repeated("`", length) + "a ";
    struct Case {
        const char* name;
        std::string markdown;
        std::string html;
    };
    const Case cases[] = {
        {"links nested in links", repeated("[", count) + "x" + repeated("](https://a.b)", count),
         repeated("<a href=\"https://a.b\">", count) + "x" + repeated("</a>", count)},
        {"emphasis in links", repeated("[*", count) + "x" + repeated("*](https://a.b)", count),
         repeated("<a href=\"https://a.b\"><i>", count) + "x" + repeated("</i></a>", count)},
        {"brackets that never close", repeated("[a", count), repeated("[a", count)},
        {"links without a closing parenthesis", repeated("[a](https://b ", count),
         repeated("[a](https://b ", count)},
        {"emphasis that never closes", repeated("*a _b **c ", count), repeated("*a _b **c ", count)},
        {"code spans that never close", backtickRuns, backtickRuns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body(c.markdown.c_str()), c.html);
    }
}

TEST(InlineMarkdown, longTextsAreStyledOnAWorkerAndVeryLongOnesNotAtAll)
{
    using Styling = inlineMarkdown::Styling;
    const std::pair<qsizetype, Styling> cases[] = {
        {0, Styling::atOnce},      {8000, Styling::atOnce}, {8001, Styling::onWorker},
        {32000, Styling::onWorker}, {32001, Styling::none},  {1'000'000, Styling::none},
    };
    for (const auto& [length, styling] : cases)
        EXPECT_EQ(inlineMarkdown::stylingFor(length), styling) << length;
}

TEST(InlineMarkdown, keepsLineBreaksAndSpacesAsWritten)
{
    EXPECT_EQ(body("one\ntwo\n\nthree"), "one<br>two<br><br>three");
    EXPECT_EQ(body("a   b"), "a   b") << "the wrapper keeps runs of spaces";
    EXPECT_EQ(body("*one\ntwo*"), "<i>one<br>two</i>");
}

} // namespace
} // namespace zoetra
