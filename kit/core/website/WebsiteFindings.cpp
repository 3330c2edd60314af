#include "kit/core/website/WebsiteFindings.hpp"

#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/website/WebsitePalette.hpp"

#include <algorithm>

namespace zoetra {
namespace {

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
