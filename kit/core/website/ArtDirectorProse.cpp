#include "kit/core/website/ArtDirectorProse.hpp"

#include "kit/core/json/PrettyJSON.hpp"
#include "kit/core/website/WebsitePalette.hpp"

#include <algorithm>
#include <set>

namespace zoetra::ArtDirectorProse {
namespace {

constexpr std::string_view promptOpening =
    "You are an art director setting up a motion graphics video for a brand. This is what its website uses:\n\n";

constexpr std::string_view promptInstructions =
    "\n\nReply with only a JSON object \u2014 no prose, no code fence \u2014 with these keys, every value at most two short plain\n"
    "sentences (no Markdown):\n"
    "\"mood\" (one or two sentences on how its videos should feel), \"layout\" (composition rules), \"motion\" (eases, staggers,\n"
    "holds, energy), \"cuts\" (how scenes hand off), \"logo\" (how the logo should appear and sign off),\n"
    "\"palette\" (the same colours, same hex values and order, with better names and usage), and \"notes\" (an array with one\n"
    "{\"title\": \"Brand voice\", \"body\": ...} summarising what the brand says and how, from its headlines and copy).\n"
    "Don't use any tools. Don't invent colours or fonts.";

JSONValue textList(const std::vector<std::string>& texts) { return JSONValue(JSONValue::Array(texts.begin(), texts.end())); }

const std::string& preferred(const std::string& prose, const std::string& fallback)
{
    return prose.empty() ? fallback : prose;
}

std::vector<ArtDirection::Swatch> mergedPalette(const WebsiteFindings& findings, const std::optional<ArtDirection>& prose)
{
    if (!prose || prose->palette.size() != findings.palette.size())
        return findings.palette;
    std::vector<ArtDirection::Swatch> palette;
    for (size_t i = 0; i < findings.palette.size(); ++i) {
        const auto& site = findings.palette[i];
        const auto& named = prose->palette[i];
        palette.push_back({preferred(named.name, site.name), site.hex, preferred(named.usage, site.usage)});
    }
    return WebsitePalette::uniqueNames(std::move(palette));
}

ArtDirection::Logo mergedLogo(const WebsiteFindings& findings, const std::optional<ArtDirection>& prose,
                              const ArtDirection& base)
{
    ArtDirection::Logo logo;
    logo.file = findings.logoFile ? findings.logoFile : base.logo ? base.logo->file : std::nullopt;
    if (prose && prose->logo)
        logo.notes = prose->logo->notes;
    else if (base.logo)
        logo.notes = base.logo->notes;
    return logo;
}

std::vector<ArtDirection::Note> mergedNotes(const WebsiteFindings& findings, const std::optional<ArtDirection>& prose,
                                            const ArtDirection& base)
{
    std::vector<ArtDirection::Note> notes{websiteNote(findings)};
    if (prose)
        notes.insert(notes.end(), prose->notes.begin(), prose->notes.end());
    std::set<std::string> titles;
    for (const auto& note : notes)
        titles.insert(note.title);
    for (const auto& note : base.notes)
        if (!titles.contains(note.title))
            notes.push_back(note);
    return notes;
}

} // namespace

std::string findingsMessage(const WebsiteFindings& findings)
{
    JSONValue::Array palette;
    for (const auto& s : findings.palette)
        palette.push_back(JSONValue::object({{"name", s.name}, {"hex", s.hex}, {"usage", s.usage}}));
    JSONValue::Array typography;
    for (const auto& t : findings.typography)
        typography.push_back(JSONValue::object(
            {{"role", t.role}, {"font", t.font}, {"size", t.size}, {"tracking", t.tracking}, {"weight", t.weight}}));
    const JSONValue message(JSONValue::Object{
        {"brand", findings.name},
        {"website", findings.host},
        {"tagline", findings.tagline.value_or("")},
        {"headlines", textList(findings.headings)},
        {"copy", textList(findings.paragraphs)},
        {"palette", JSONValue(std::move(palette))},
        {"typography", JSONValue(std::move(typography))},
    });
    try {
        return prettySortedJSON(message);
    } catch (const JSONValue::EncodeError&) {
        return "{}";
    }
}

std::string prompt(const WebsiteFindings& findings)
{
    return std::string(promptOpening) + findingsMessage(findings) + std::string(promptInstructions);
}

std::optional<ArtDirection> parseProse(std::string_view reply)
{
    const size_t open = reply.find('{');
    const size_t close = reply.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    try {
        JSONValue object = JSONValue::decode(reply.substr(open, close - open + 1));
        if (!object.isObject())
            return std::nullopt;
        std::optional<std::string> logoNotes;
        if (const JSONValue* logo = object.find("logo"); logo && logo->isString()) {
            logoNotes = logo->asString();
            object.remove("logo");
        }
        ArtDirection prose = ArtDirection::decode(object);
        if (logoNotes)
            prose.logo = ArtDirection::Logo{std::nullopt, *logoNotes};
        return prose;
    } catch (const Error&) {
        return std::nullopt;
    }
}

ProseReading readReply(std::string_view reply)
{
    if (reply.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return {std::nullopt, std::string(noReply)};
    std::optional<ArtDirection> prose = parseProse(reply);
    if (!prose)
        return {std::nullopt, "the agent's reply held no readable JSON object"};
    if (prose->mood.empty() && prose->layout.empty() && prose->motion.empty() && prose->cuts.empty())
        return {std::move(prose), "the agent's reply gave no mood, layout, motion or cuts"};
    return {std::move(prose), std::nullopt};
}

ArtDirection::Note websiteNote(const WebsiteFindings& findings)
{
    std::string body = findings.name + " \u2014 " + findings.host + ".";
    if (findings.tagline)
        body += " " + *findings.tagline;
    if (!findings.headings.empty()) {
        body += "\nOn the site: ";
        for (size_t i = 0; i < std::min<size_t>(5, findings.headings.size()); ++i)
            body += (i ? " \u00B7 " : "") + findings.headings[i];
    }
    return {"From the website", body};
}

ArtDirection merge(const WebsiteFindings& findings, const std::optional<ArtDirection>& prose, const ArtDirection& base)
{
    ArtDirection result = base;
    result.palette = mergedPalette(findings, prose);
    if (!findings.typography.empty())
        result.typography = findings.typography;
    if (prose) {
        result.mood = preferred(prose->mood, base.mood);
        result.layout = preferred(prose->layout, base.layout);
        result.motion = preferred(prose->motion, base.motion);
        result.cuts = preferred(prose->cuts, base.cuts);
    }
    result.logo = mergedLogo(findings, prose, base);
    result.notes = mergedNotes(findings, prose, base);
    return result;
}

} // namespace zoetra::ArtDirectorProse
