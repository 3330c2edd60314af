#include "kit/support/SettingsStore.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/json/PrettyJSON.hpp"

#include <QByteArray>
#include <QDebug>
#include <QStandardPaths>

#include <cmath>
#include <fstream>
#include <sstream>

namespace zoetra {

bool storeSetting(SettingsStore& settings, const std::string& key, std::optional<SettingsValue> value) noexcept
{
    try {
        if (value)
            settings.set(key, std::move(*value));
        else
            settings.remove(key);
        return true;
    } catch (const std::exception& failure) {
        qWarning().noquote() << "The setting" << QString::fromStdString(key)
                             << "is kept for this session only:" << failure.what();
        return false;
    }
}

std::optional<SettingsValue> InMemorySettingsStore::value(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

void InMemorySettingsStore::set(const std::string& key, SettingsValue value)
{
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

void InMemorySettingsStore::remove(const std::string& key)
{
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

namespace {

// File form: Booleans, numbers, texts and lists of texts as themselves; data as
// {"data": "<base64>"}. A number JSON cannot express is written as null, which
// reads as absent.
JSONValue toJSON(const SettingsValue& value)
{
    struct Visitor {
        JSONValue operator()(bool v) const { return v; }
        JSONValue operator()(double v) const { return std::isfinite(v) ? JSONValue(v) : JSONValue(); }
        JSONValue operator()(const std::string& v) const { return v; }
        JSONValue operator()(const std::vector<std::string>& v) const
        {
            return JSONValue::Array(v.begin(), v.end());
        }
        JSONValue operator()(const SettingsData& v) const
        {
            return JSONValue::object({{"data", QByteArray::fromStdString(v.bytes).toBase64().toStdString()}});
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<SettingsValue> fromJSON(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Bool: return value.asBool();
    case JSONValue::Kind::Number: return value.asNumber();
    case JSONValue::Kind::String: return value.asString();
    case JSONValue::Kind::Array: {
        std::vector<std::string> texts;
        for (const auto& element : value.asArray()) {
            if (!element.isString())
                return std::nullopt;
            texts.push_back(element.asString());
        }
        return texts;
    }
    case JSONValue::Kind::Object: break;
    case JSONValue::Kind::Null: return std::nullopt;
    }
    const JSONValue* data = value.find("data");
    if (value.asObject().size() == 1 && data && data->isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(data->asString()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return SettingsData{decoded.decoded.toStdString()};
    }
    return std::nullopt;
}

/// The settings object the file's text holds; none when it is no JSON object.
std::optional<JSONValue> settingsObject(const std::string& text)
{
    try {
        JSONValue parsed = JSONValue::decode(text);
        return parsed.isObject() ? std::optional(std::move(parsed)) : std::nullopt;
    } catch (const JSONValue::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

std::filesystem::path FileSettingsStore::standardFile()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString())
           / "reelcraft" / "settings.json";
}

void FileSettingsStore::load()
{
    std::ifstream input(file_, std::ios::binary);
    if (!input)
        return; // no settings yet
    std::stringstream bytes;
    bytes << input.rdbuf();
    const auto parsed = settingsObject(bytes.str());
    if (!parsed) {
        unreadable_ = true;
        return;
    }
    for (const auto& [key, stored] : parsed->asObject())
        if (auto value = fromJSON(stored))
            values_[key] = std::move(*value);
}

void FileSettingsStore::save(const std::map<std::string, SettingsValue>& values)
{
    if (unreadable_) {
        std::error_code ignored;
        std::filesystem::rename(file_, file_.string() + ".unreadable", ignored);
        unreadable_ = false;
    }
    JSONValue::Object members;
    for (const auto& [key, value] : values)
        members.emplace(key, toJSON(value));
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    writeFileAtomically(file_, prettySortedJSON(JSONValue(std::move(members))) + "\n");
}

std::optional<SettingsValue> FileSettingsStore::value(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

void FileSettingsStore::set(const std::string& key, SettingsValue value)
{
    std::lock_guard lock(mutex_);
    auto changed = values_;
    changed[key] = std::move(value);
    save(changed);
    values_ = std::move(changed);
}

void FileSettingsStore::remove(const std::string& key)
{
    std::lock_guard lock(mutex_);
    auto changed = values_;
    changed.erase(key);
    save(changed);
    values_ = std::move(changed);
}

} // namespace zoetra
