#include "kit/core/website/WebsitePalette.hpp"

#include "kit/core/text/Contrast.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextCase.hpp"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

namespace zoetra::WebsitePalette {
namespace {

using Swatch = ArtDirection::Swatch;

double distance(const RGB& a, const RGB& b)
{
    return std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
}

double luminance(const RGB& c) { return (0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue) / 255; }

bool contrasts(const RGB& colour, const std::optional<RGB>& background)
{
    return !background || std::abs(luminance(colour) - luminance(*background)) > 0.4;
}

/// Whether text in `colour` reads on the background (any colour does without one).
bool readsOn(const RGB& colour, const std::optional<RGB>& background)
{
    const auto unit = [](const RGB& c) { return hexColor::RGB{c.red / 255, c.green / 255, c.blue / 255}; };
    return !background || contrast::reads(unit(colour), unit(*background));
}

bool saturatedAbove(const RGB& c, double threshold)
{
    const double largest = std::max({c.red, c.green, c.blue});
    if (largest == 0)
        return false;
    return (largest - std::min({c.red, c.green, c.blue})) / largest > threshold;
}

/// Adds entries of one kind lying closer than 20 to an earlier one onto it.
std::vector<RawColor> merged(const std::vector<RawColor>& colors)
{
    std::vector<RawColor> result;
    for (const RawColor& entry : colors) {
        const auto near = std::find_if(result.begin(), result.end(), [&](const RawColor& m) {
            return m.kind == entry.kind && distance(rgb(m.hex), rgb(entry.hex)) < 20;
        });
        if (near != result.end())
            near->weight += entry.weight;
        else
            result.push_back(entry);
    }
    return result;
}

std::vector<RawColor> ofKind(const std::vector<RawColor>& colors, std::string_view kind)
{
    std::vector<RawColor> result;
    std::copy_if(colors.begin(), colors.end(), std::back_inserter(result), [&](const RawColor& c) { return c.kind == kind; });
    std::stable_sort(result.begin(), result.end(), [](const RawColor& a, const RawColor& b) { return a.weight > b.weight; });
    return result;
}

/// The browser's own link colours: an unstyled link shows them, whatever the brand.
bool isDefaultLinkColour(const std::string& hex)
{
    const std::string upper = textcase::uppercased(hex);
    return upper == "#0000EE" || upper == "#551A8B";
}

bool isBlack(const std::string& hex) { return textcase::uppercased(hex) == "#000000"; }

/// The measured colours without the browser's defaults: link colours shown as
/// text, borders or fills, and black text when the page paints no background of
/// its own (the browser's black on white).
std::vector<RawColor> withoutBrowserDefaults(const std::vector<RawColor>& colors, bool pageHasBackground)
{
    std::vector<RawColor> result;
    std::copy_if(colors.begin(), colors.end(), std::back_inserter(result), [&](const RawColor& c) {
        if (c.kind == "bg")
            return true;
        return !isDefaultLinkColour(c.hex) && (pageHasBackground || c.kind != "text" || !isBlack(c.hex));
    });
    return result;
}

/// A measured ink unless it is the browser's black on a page without a background.
std::optional<std::string> pageInk(const std::optional<std::string>& ink, bool pageHasBackground)
{
    if (ink && !pageHasBackground && isBlack(*ink))
        return std::nullopt;
    return ink;
}

class PaletteBuilder {
public:
    void addBackground(const std::string& hex) { swatches_.push_back({"Background", hex, "The page's main canvas"}); }

    /// Adds a swatch unless its colour lies within 24 of one already chosen.
    void add(std::string name, const std::string& hex, std::string usage)
    {
        const RGB colour = rgb(hex);
        for (const Swatch& s : swatches_)
            if (distance(rgb(s.hex), colour) < 24)
                return;
        swatches_.push_back({std::move(name), hex, std::move(usage)});
    }

    size_t size() const { return swatches_.size(); }
    std::vector<Swatch> take() { return std::move(swatches_); }

private:
    std::vector<Swatch> swatches_;
};

std::vector<RawColor> textCandidates(const std::vector<RawColor>& texts, const std::optional<RGB>& background)
{
    std::vector<RawColor> candidates;
    for (size_t i = 0; i < std::min<size_t>(4, texts.size()); ++i)
        if (texts[i].weight >= 0.3 * texts[0].weight && contrasts(rgb(texts[i].hex), background))
            candidates.push_back(texts[i]);
    return candidates;
}

std::optional<std::string> chooseInk(const std::optional<std::string>& headlineInk,
                                     const std::vector<RawColor>& candidates, const std::optional<RGB>& background)
{
    if (headlineInk && contrasts(rgb(*headlineInk), background))
        return headlineInk;
    if (candidates.empty())
        return std::nullopt;
    const RGB reference = background.value_or(RGB{255, 255, 255});
    const RawColor* farthest = &candidates.front();
    for (const RawColor& c : candidates)
        if (distance(rgb(c.hex), reference) > distance(rgb(farthest->hex), reference))
            farthest = &c;
    return farthest->hex;
}

std::optional<std::string> chooseAccent(const std::vector<RawColor>& actions, const std::vector<RawColor>& graphics,
                                        const std::vector<RawColor>& backgrounds, const std::optional<RGB>& background)
{
    for (const auto* group : {&actions, &graphics, &backgrounds})
        for (const RawColor& c : *group)
            if (saturatedAbove(rgb(c.hex), 0.3) && (!background || distance(rgb(c.hex), *background) > 40))
                return c.hex;
    return std::nullopt;
}

std::string sizeText(double size)
{
    const double rounded = std::round(size); // halves away from zero
    const std::string digits = std::abs(rounded) < 9e18 ? numbers::integer(static_cast<long long>(rounded))
                                                        : numbers::shortest(rounded);
    return digits + "px on the site";
}

std::string trimmedFamily(std::string_view piece)
{
    const size_t begin = piece.find_first_not_of(" \"'");
    if (begin == std::string_view::npos)
        return {};
    const size_t end = piece.find_last_not_of(" \"'");
    return std::string(piece.substr(begin, end - begin + 1));
}

std::optional<std::string> firstFamily(std::string_view list)
{
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start)
            return trimmedFamily(list.substr(start, comma - start));
        start = comma + 1;
    }
    return std::nullopt;
}

std::string replacingAll(std::string text, std::string_view what, std::string_view with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

RGB rgb(std::string_view hex)
{
    if (hex.empty())
        return {};
    const std::string_view digits = hex.substr(1);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return {};
    const unsigned long value = std::stoul(std::string(digits), nullptr, 16);
    return {static_cast<double>((value >> 16) & 0xFF), static_cast<double>((value >> 8) & 0xFF),
            static_cast<double>(value & 0xFF)};
}

std::vector<Swatch> palette(const std::vector<RawColor>& measured, const std::optional<std::string>& measuredHeadlineInk,
                            const std::optional<std::string>& measuredBodyInk)
{
    const bool pageHasBackground =
        std::any_of(measured.begin(), measured.end(), [](const RawColor& c) { return c.kind == "bg"; });
    const std::vector<RawColor> all = merged(withoutBrowserDefaults(measured, pageHasBackground));
    const std::optional<std::string> headlineInk = pageInk(measuredHeadlineInk, pageHasBackground);
    const std::optional<std::string> bodyInk = pageInk(measuredBodyInk, pageHasBackground);
    const auto backgrounds = ofKind(all, "bg");
    const auto texts = ofKind(all, "text");
    const auto actions = ofKind(all, "action");
    const auto graphics = ofKind(all, "graphic");

    PaletteBuilder builder;
    std::optional<RGB> background;
    if (!backgrounds.empty()) {
        builder.addBackground(backgrounds.front().hex);
        background = rgb(backgrounds.front().hex);
    }
    const auto candidates = textCandidates(texts, background);
    if (const auto ink = chooseInk(headlineInk, candidates, background))
        builder.add("Ink", *ink, "Headlines");
    if (bodyInk && contrasts(rgb(*bodyInk), background))
        builder.add("Body text", *bodyInk, "Paragraphs and supporting copy");
    else if (!candidates.empty())
        builder.add("Body text", candidates.front().hex, "Paragraphs and supporting copy");
    if (const auto accent = chooseAccent(actions, graphics, backgrounds, background))
        builder.add("Accent", *accent, "Buttons and highlights");
    for (size_t i = 1; i < texts.size() && builder.size() <= 4; ++i)
        if (readsOn(rgb(texts[i].hex), background))
            builder.add("Secondary text", texts[i].hex, "Captions and supporting copy");
    for (size_t i = 1; i < backgrounds.size() && builder.size() <= 5; ++i)
        builder.add("Surface", backgrounds[i].hex, "Cards and sections");
    for (const auto* group : {&actions, &graphics})
        for (const RawColor& c : *group)
            if (builder.size() <= 6 && saturatedAbove(rgb(c.hex), 0.25))
                builder.add("Brand colour", c.hex, "Illustrations and accents");
    return uniqueNames(builder.take());
}

std::vector<Swatch> uniqueNames(std::vector<Swatch> swatches)
{
    std::set<std::string> taken;
    for (Swatch& swatch : swatches) {
        std::string name = swatch.name;
        for (long long count = 2; taken.contains(name); ++count)
            name = swatch.name + " " + numbers::integer(count);
        taken.insert(name);
        swatch.name = std::move(name);
    }
    return swatches;
}

std::vector<ArtDirection::TextStyle> typography(const std::map<std::string, RawType>& type)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> roles{{
        {"display", "Headlines"}, {"heading", "Subheads"}, {"body", "Body"}, {"button", "Buttons"}}};
    std::vector<ArtDirection::TextStyle> styles;
    for (const auto& [key, role] : roles) {
        const auto found = type.find(std::string(key));
        if (found == type.end())
            continue;
        const RawType& raw = found->second;
        const std::string font = fontFamily(raw.family);
        if (!styles.empty() && key != "body" && styles.back().font == font && styles.back().weight == raw.weight)
            continue;
        styles.push_back({std::string(role), font, raw.weight, sizeText(raw.size),
                          raw.tracking != 0 ? numbers::fixed(raw.tracking, 3) + "em" : "0",
                          raw.upper ? "Uppercase." : ""});
    }
    return styles;
}

std::string fontFamily(std::string_view cssFamilies)
{
    const std::string first = firstFamily(cssFamilies).value_or(std::string(cssFamilies));
    const std::string lower = textcase::lowercased(first);
    static constexpr std::array<std::string_view, 9> generic = {
        "-apple-system", "system-ui", "blinkmacsystemfont", "ui-sans-serif", "sans-serif",
        "serif",         "ui-serif",  "monospace",          "ui-monospace"};
    if (std::find(generic.begin(), generic.end(), lower) != generic.end()) {
        if (lower.find("mono") != std::string::npos)
            return "SF Mono";
        if (lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos)
            return "New York";
        return "SF Pro";
    }
    static const std::regex leadingUnderscores("^__");
    static const std::regex hashSuffix("_[0-9a-f]{4,}$");
    std::string cleaned = std::regex_replace(first, leadingUnderscores, "", std::regex_constants::format_first_only);
    cleaned = std::regex_replace(cleaned, hashSuffix, "");
    cleaned = replacingAll(std::move(cleaned), " Fallback", "");
    std::replace(cleaned.begin(), cleaned.end(), '_', ' ');
    return cleaned.empty() ? first : cleaned;
}

} // namespace zoetra::WebsitePalette
