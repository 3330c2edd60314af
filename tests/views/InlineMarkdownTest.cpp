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

TEST(InlineMarkdown, keepsLineBreaksAndSpacesAsWritten)
{
    EXPECT_EQ(body("one\ntwo\n\nthree"), "one<br>two<br><br>three");
    EXPECT_EQ(body("a   b"), "a   b") << "the wrapper keeps runs of spaces";
    EXPECT_EQ(body("*one\ntwo*"), "<i>one<br>two</i>");
}

} // namespace
} // namespace zoetra
