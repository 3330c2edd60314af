#include "kit/support/SettingsStore.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"

#include <QByteArray>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace zoetra {

using nlohmann::json;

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
// {"data": "<base64>"}.
json toJSON(const SettingsValue& value)
{
    struct Visitor {
        json operator()(bool v) const { return v; }
        json operator()(double v) const { return v; }
        json operator()(const std::string& v) const { return v; }
        json operator()(const std::vector<std::string>& v) const { return v; }
        json operator()(const SettingsData& v) const
        {
            return {{"data", QByteArray::fromStdString(v.bytes).toBase64().toStdString()}};
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<SettingsValue> fromJSON(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const auto& element : value) {
            if (!element.is_string())
                return std::nullopt;
            texts.push_back(element.get<std::string>());
        }
        return texts;
    }
    if (value.is_object() && value.size() == 1 && value.contains("data") && value["data"].is_string()) {
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value["data"].get<std::string>()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return SettingsData{decoded.decoded.toStdString()};
    }
    return std::nullopt;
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
    const json parsed = json::parse(bytes.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        unreadable_ = true;
        return;
    }
    for (const auto& [key, stored] : parsed.items())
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
    json object = json::object();
    for (const auto& [key, value] : values)
        object[key] = toJSON(value);
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    writeFileAtomically(file_, object.dump(2) + "\n");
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
