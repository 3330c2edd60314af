#include "app/conversation/PersistedChats.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

namespace zoetra {
namespace {

/// A conversation id that an agent's command line cannot take for an option
/// or split: not empty, no leading "-", no control character.
bool isPlainSessionID(std::string_view id)
{
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    return !id.empty() && !id.starts_with('-') && std::none_of(id.begin(), id.end(), control);
}

/// The plain-text members of an object of texts by scope key.
std::map<std::string, std::string> readPlainTexts(const JSONValue* member)
{
    std::map<std::string, std::string> texts;
    if (!member || !member->isObject())
        return texts;
    for (const auto& [scope, text] : member->asObject())
        if (text.isString() && isPlainSessionID(text.asString()))
            texts.emplace(scope, text.asString());
    return texts;
}

JSONValue::Object encodedTexts(const std::map<std::string, std::string>& texts)
{
    JSONValue::Object object;
    for (const auto& [scope, text] : texts)
        object.emplace(scope, text);
    return object;
}

JSONValue::Object encodedTurns(const std::map<std::string, PersistedChats::RunningTurn>& turns)
{
    JSONValue::Object object;
    for (const auto& [scope, turn] : turns) {
        JSONValue::Array files;
        for (const std::string& file : turn.files)
            files.push_back(file);
        object.emplace(scope, JSONValue::Object{{"label", turn.label}, {"files", std::move(files)}});
    }
    return object;
}

/// A path relative to the project that stays inside it.
bool isPlainProjectPath(const std::string& text)
{
    const std::filesystem::path path(text);
    return !text.empty() && path.is_relative() &&
           std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

std::map<std::string, PersistedChats::RunningTurn> readRunningTurns(const JSONValue* member)
{
    std::map<std::string, PersistedChats::RunningTurn> turns;
    if (!member || !member->isObject())
        return turns;
    for (const auto& [scope, turn] : member->asObject()) {
        const JSONValue* label = turn.isObject() ? turn.find("label") : nullptr;
        if (!label || !label->isString())
            continue;
        PersistedChats::RunningTurn& kept = turns[scope];
        kept.label = label->asString();
        if (const JSONValue* files = turn.find("files"); files && files->isArray())
            for (const JSONValue& file : files->asArray())
                if (file.isString() && isPlainProjectPath(file.asString()))
                    kept.files.push_back(file.asString());
    }
    return turns;
}

std::vector<ChatItem> readChatLog(const std::string& scope, const JSONValue& log)
{
    std::vector<ChatItem> items;
    const std::string path = "chats." + scope;
    for (const DocumentReader& element : DocumentReader(log, path).elements()) {
        try {
            items.push_back(ChatItem::fromJSON(element));
        } catch (const DocumentError&) {
            // One bad item costs only itself.
        }
    }
    return items;
}

std::map<std::string, std::vector<ChatItem>> readChatLogs(const JSONValue* member)
{
    std::map<std::string, std::vector<ChatItem>> chats;
    if (!member || !member->isObject())
        return chats;
    for (const auto& [scope, log] : member->asObject())
        if (log.isArray())
            chats.emplace(scope, readChatLog(scope, log));
    return chats;
}

/// The JSON object of the project's document `file`; none when it cannot be
/// read (a link included) or holds no object. `unparsable` tells the second case.
std::optional<JSONValue> readObject(const std::filesystem::path& root, const std::string& file, bool& unparsable)
{
    std::string bytes;
    try {
        bytes = readDocumentBytes(root, file);
    } catch (const Error&) {
        return std::nullopt;
    }
    try {
        JSONValue parsed = JSONValue::decode(bytes);
        if (parsed.isObject())
            return parsed;
    } catch (const JSONValue::DecodeError&) {
    }
    unparsable = true;
    return std::nullopt;
}

} // namespace

std::filesystem::path PersistedChats::location(const std::filesystem::path& root)
{
    return root / ".zoetra" / "chats.json";
}

std::filesystem::path PersistedChats::asideLocation(const std::filesystem::path& root)
{
    return root / ".zoetra" / "chats.json.unreadable";
}

std::string PersistedChats::encoded() const
{
    JSONValue::Object logs;
    for (const auto& [scope, items] : chats) {
        JSONValue::Array log;
        for (const ChatItem& item : items)
            log.push_back(item.toJSON());
        logs.emplace(scope, std::move(log));
    }
    JSONValue::Object file{{"sessionIDs", encodedTexts(sessionIDs)},
                           {"chats", std::move(logs)},
                           {"sessionAgents", encodedTexts(sessionAgents)}};
    if (!runningTurns.empty())
        file.emplace("runningTurns", encodedTurns(runningTurns));
    if (!cutShortTurns.empty())
        file.emplace("cutShortTurns", encodedTurns(cutShortTurns));
    return JSONValue(std::move(file)).encoded();
}

PersistedChats readPersistedChats(const std::filesystem::path& root)
{
    bool unparsable = false;
    // The file's place within the project: its location under an empty root.
    const std::optional<JSONValue> file = readObject(root, PersistedChats::location({}).string(), unparsable);
    if (unparsable) {
        std::error_code ignored;
        std::filesystem::rename(PersistedChats::location(root), PersistedChats::asideLocation(root), ignored);
    }
    if (!file)
        return {};
    return {readPlainTexts(file->find("sessionIDs")), readChatLogs(file->find("chats")),
            readPlainTexts(file->find("sessionAgents")), readRunningTurns(file->find("runningTurns")),
            readRunningTurns(file->find("cutShortTurns"))};
}

} // namespace zoetra
