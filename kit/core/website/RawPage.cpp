#include "kit/core/website/RawPage.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/json/JSONValue.hpp"

namespace zoetra {
namespace {

std::optional<std::string> optionalText(const DocumentReader& r, std::string_view key)
{
    if (const auto member = r.optional(key))
        return member->string();
    return std::nullopt;
}

std::vector<std::string> texts(const DocumentReader& r, std::string_view key)
{
    return r.required(key).list([](const DocumentReader& e) { return e.string(); });
}

RawColor readColor(const DocumentReader& r)
{
    return {r.required("hex").string(), r.required("kind").string(), r.required("weight").number()};
}

RawType readType(const DocumentReader& r)
{
    return {r.required("family").string(), r.required("weight").number(), r.required("size").number(),
            r.required("tracking").number(), r.required("upper").boolean()};
}

} // namespace

RawPage RawPage::parse(std::string_view jsonText)
{
    const JSONValue json = JSONValue::decode(jsonText);
    const DocumentReader r(json, "");
    RawPage page;
    page.title = optionalText(r, "title");
    page.siteName = optionalText(r, "siteName");
    page.ogTitle = optionalText(r, "ogTitle");
    page.description = optionalText(r, "description");
    page.logoImage = optionalText(r, "logoImage");
    page.logoSvg = optionalText(r, "logoSvg");
    page.icons = texts(r, "icons");
    page.headings = texts(r, "headings");
    page.paragraphs = texts(r, "paragraphs");
    page.colors = r.required("colors").list(readColor);
    page.type = r.required("type").map(readType);
    page.headlineInk = optionalText(r, "headlineInk");
    page.bodyInk = optionalText(r, "bodyInk");
    return page;
}

} // namespace zoetra
