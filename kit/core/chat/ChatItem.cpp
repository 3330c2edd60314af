#include "kit/core/chat/ChatItem.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/text/Uuid.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace zoetra {
namespace {

constexpr std::array<std::string_view, 5> chatItemKindNames{"user", "assistant", "tool", "error", "status"};

/// Whether `text` is a UUID in its 8-4-4-4-12 hexadecimal form.
bool isCanonicalUuid(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

std::string_view kindName(ChatItem::Kind kind) { return chatItemKindNames.at(static_cast<std::size_t>(kind)); }

std::optional<ChatItem::Kind> chatItemKindNamed(std::string_view name)
{
    const auto found = std::find(chatItemKindNames.begin(), chatItemKindNames.end(), name);
    if (found == chatItemKindNames.end())
        return std::nullopt;
    return static_cast<ChatItem::Kind>(found - chatItemKindNames.begin());
}

ChatItem ChatItem::make(Kind kind, std::string text, std::optional<std::string> layer)
{
    return ChatItem{makeUuidString(), kind, std::move(text), std::move(layer)};
}

JSONValue ChatItem::toJSON() const
{
    JSONValue::Object members{{"id", id}, {"kind", std::string(kindName(kind))}, {"text", text}};
    if (layer)
        members.emplace("layer", *layer);
    return JSONValue(std::move(members));
}

ChatItem ChatItem::fromJSON(const DocumentReader& reader)
{
    const auto idReader = reader.required("id");
    auto id = idReader.string();
    if (!isCanonicalUuid(id))
        idReader.fail("expected a UUID, found \"" + id + "\"");
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

    const auto kindReader = reader.required("kind");
    const auto kindText = kindReader.string();
    const auto kind = chatItemKindNamed(kindText);
    if (!kind)
        kindReader.fail("expected user, assistant, tool, error or status, found \"" + kindText + "\"");

    return ChatItem{std::move(id), *kind, reader.required("text").string(),
                    reader.optional("layer", [](const DocumentReader& layer) { return layer.string(); })};
}

} // namespace zoetra
