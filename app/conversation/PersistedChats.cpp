#include "app/conversation/PersistedChats.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/io/FileReading.hpp"

#include <algorithm>

namespace zoetra {
namespace {

bool isSafeConversationId(const std::string& id)
{
    return !id.empty() && !id.starts_with('-') &&
           std::none_of(id.begin(), id.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::map<std::string, std::string> readSessionIDs(const JSONValue* member)
{
    std::map<std::string, std::string> ids;
    if (!member || !member->isObject())
        return ids;
    for (const auto& [scope, id] : member->asObject())
        if (id.isString() && isSafeConversationId(id.asString()))
            ids.emplace(scope, id.asString());
    return ids;
}

std::vector<ChatItem> readItems(const JSONValue& list, const std::string& scope)
{
    std::vector<ChatItem> items;
    if (!list.isArray())
        return items;
    for (const JSONValue& element : list.asArray()) {
        try {
            items.push_back(ChatItem::fromJSON(DocumentReader(element, "chats." + scope)));
        } catch (const Error&) {
            // One damaged item costs only itself.
        }
    }
    return items;
}

} // namespace

std::filesystem::path PersistedChats::file(const std::filesystem::path& root) { return root / ".zoetra" / "chats.json"; }

PersistedChats PersistedChats::read(const std::filesystem::path& root)
{
    JSONValue document;
    try {
        document = JSONValue::decode(readDocumentFile(file(root)));
    } catch (const Error&) {
        return {};
    }
    if (!document.isObject())
        return {};
    PersistedChats persisted;
    persisted.sessionIDs = readSessionIDs(document.find("sessionIDs"));
    if (const JSONValue* chats = document.find("chats"); chats && chats->isObject())
        for (const auto& [scope, list] : chats->asObject())
            if (list.isArray())
                persisted.chats.emplace(scope, readItems(list, scope));
    return persisted;
}

} // namespace zoetra
