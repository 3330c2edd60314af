#include "kit/core/WebsiteFindings.hpp"

#include "kit/core/DocumentReader.hpp"
#include "kit/core/TextTrimming.hpp"
#include "kit/core/WebsitePalette.hpp"

#include <algorithm>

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

std::vector<std::string> firstOf(const std::vector<std::string>& list, size_t count)
{
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size()))};
}

/// The text up to the first name separator, trimmed of spaces and tabs.
std::string firstPiece(std::string_view text)
{
    size_t end = text.size();
    for (std::string_view separator : {"|", "\u2014", "\u2013", "\u00B7", ":"})
        end = std::min(end, text.find(separator));
    std::string_view piece = text.substr(0, end);
    const size_t begin = piece.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    piece = piece.substr(begin);
    return std::string(piece.substr(0, piece.find_last_not_of(" \t") + 1));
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

std::string WebsiteFindings::brandName(const RawPage& page, std::string_view host)
{
    if (const auto siteName = page.siteName ? nonEmpty(*page.siteName) : std::nullopt)
        return *siteName;
    std::string source(host);
    if (const auto title = page.ogTitle ? nonEmpty(*page.ogTitle) : std::nullopt)
        source = *title;
    else if (const auto plainTitle = page.title ? nonEmpty(*page.title) : std::nullopt)
        source = *plainTitle;
    std::string name = firstPiece(source);
    return name.empty() ? std::string(host) : name;
}

WebsiteFindings WebsiteFindings::from(const RawPage& page, std::string host, std::optional<std::string> logoFile)
{
    WebsiteFindings findings;
    findings.name = brandName(page, host);
    findings.host = std::move(host);
    if (const auto description = page.description ? nonEmpty(*page.description) : std::nullopt)
        findings.tagline = description;
    else if (!page.headings.empty())
        findings.tagline = page.headings.front();
    findings.headings = firstOf(page.headings, 8);
    findings.paragraphs = firstOf(page.paragraphs, 5);
    findings.palette = WebsitePalette::palette(page.colors, page.headlineInk, page.bodyInk);
    findings.typography = WebsitePalette::typography(page.type);
    findings.logoFile = std::move(logoFile);
    return findings;
}

} // namespace zoetra
