#include "kit/core/documents/Storyboard.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentFile.hpp"

#include <array>

namespace zoetra {
namespace {

constexpr std::array<std::pair<Storyboard::Status, std::string_view>, 4> statusTexts{{
    {Storyboard::Status::drafting, "drafting"},
    {Storyboard::Status::draft, "draft"},
    {Storyboard::Status::generating, "generating"},
    {Storyboard::Status::generated, "generated"},
}};

std::optional<std::string> optionalText(const DocumentReader& r, std::string_view key)
{
    if (const auto member = r.optional(key))
        return member->string();
    return std::nullopt;
}

void setIfPresent(JSONValue::Object& object, std::string_view key, const std::optional<std::string>& value)
{
    if (value)
        object.emplace(std::string(key), *value);
}

Storyboard::Card readCard(const DocumentReader& r)
{
    Storyboard::Card card{r.required("id").string(), r.required("title").string(), optionalText(r, "purpose"),
              optionalText(r, "onScreenText"), optionalText(r, "visual"), optionalText(r, "motion"),
              optionalText(r, "transition"), std::nullopt};
    if (const auto changed = r.optional("changed"))
        card.changed = changed->boolean();
    return card;
}

} // namespace

std::string_view Storyboard::rawValue(Status status)
{
    for (const auto& [value, text] : statusTexts)
        if (value == status)
            return text;
    return {};
}

std::optional<Storyboard::Status> Storyboard::statusNamed(std::string_view raw)
{
    for (const auto& [value, text] : statusTexts)
        if (text == raw)
            return value;
    return std::nullopt;
}

Storyboard::Card Storyboard::Card::decode(const JSONValue& json) { return readCard(DocumentReader(json, "")); }

JSONValue Storyboard::Card::json() const
{
    JSONValue::Object object{{"id", id}, {"title", title}};
    setIfPresent(object, "purpose", purpose);
    setIfPresent(object, "onScreenText", onScreenText);
    setIfPresent(object, "visual", visual);
    setIfPresent(object, "motion", motion);
    setIfPresent(object, "transition", transition);
    if (changed)
        object.emplace("changed", *changed);
    return JSONValue(std::move(object));
}

Storyboard Storyboard::decode(const JSONValue& json)
{
    const DocumentReader r(json, "");
    const DocumentReader statusMember = r.required("status");
    const auto status = statusNamed(statusMember.string());
    if (!status)
        statusMember.fail("unknown storyboard status \"" + statusMember.string() + "\"");
    Storyboard storyboard{*status, r.required("targetSeconds").number(), {}};
    storyboard.cards = r.required("cards").list(readCard);
    return storyboard;
}

std::optional<Storyboard> Storyboard::load(const std::filesystem::path& root)
{
    try {
        return decode(JSONValue::decode(readDocumentBytes(root, std::string(fileName))));
    } catch (const Error&) {
        return std::nullopt;
    }
}

JSONValue Storyboard::json() const
{
    JSONValue::Array cardArray;
    for (const Card& c : cards)
        cardArray.push_back(c.json());
    return JSONValue(JSONValue::Object{{"status", std::string(rawValue(status))},
                                       {"targetSeconds", targetSeconds},
                                       {"cards", JSONValue(std::move(cardArray))}});
}

const Storyboard::Card* Storyboard::card(std::string_view id) const
{
    for (const Card& c : cards)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace zoetra
