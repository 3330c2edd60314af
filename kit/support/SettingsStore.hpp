#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zoetra {

/// Bytes kept in the settings as an opaque value.
struct SettingsData {
    std::string bytes;
    bool operator==(const SettingsData&) const = default;
};

/// One stored value: a Boolean, a number, a text, a list of texts or data.
using SettingsValue = std::variant<bool, double, std::string, std::vector<std::string>, SettingsData>;

/// The user's settings, by key. Typed reads give none when the key is absent or
/// holds a value of another type.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<SettingsValue> value(const std::string& key) const = 0;
    virtual void set(const std::string& key, SettingsValue value) = 0;
    virtual void remove(const std::string& key) = 0;

    std::optional<bool> boolean(const std::string& key) const { return typed<bool>(key); }
    std::optional<double> number(const std::string& key) const { return typed<double>(key); }
    std::optional<std::string> string(const std::string& key) const { return typed<std::string>(key); }
    std::optional<std::vector<std::string>> stringList(const std::string& key) const
    {
        return typed<std::vector<std::string>>(key);
    }
    std::optional<std::string> data(const std::string& key) const
    {
        auto stored = typed<SettingsData>(key);
        return stored ? std::optional(stored->bytes) : std::nullopt;
    }

private:
    template <typename T> std::optional<T> typed(const std::string& key) const
    {
        auto stored = value(key);
        if (!stored || !std::holds_alternative<T>(*stored))
            return std::nullopt;
        return std::get<T>(*stored);
    }
};

/// Stores `value` under `key` (none removes the key), reporting a failure to
/// write the settings only as a warning: the caller keeps the value in memory.
/// Returns whether it was stored.
bool storeSetting(SettingsStore& settings, const std::string& key, std::optional<SettingsValue> value) noexcept;

/// Settings kept in memory only (tests, and runs that must not touch the user's file).
class InMemorySettingsStore : public SettingsStore {
public:
    std::optional<SettingsValue> value(const std::string& key) const override;
    void set(const std::string& key, SettingsValue value) override;
    void remove(const std::string& key) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, SettingsValue> values_;
};

/// Settings kept in one JSON file, rewritten atomically on every change. A file
/// that cannot be read as settings reads as empty and is left as it is until
/// the first change, which first moves it aside ("<name>.unreadable").
class FileSettingsStore : public SettingsStore {
public:
    explicit FileSettingsStore(std::filesystem::path file);

    /// The application's file: "settings.json" in the user's configuration
    /// folder for Reelcraft.
    static std::filesystem::path standardFile();

    std::optional<SettingsValue> value(const std::string& key) const override;
    /// Throws `zoetra::Error` when the file cannot be written; the value is
    /// then not kept either.
    void set(const std::string& key, SettingsValue value) override;
    void remove(const std::string& key) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void save(const std::map<std::string, SettingsValue>& values);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, SettingsValue> values_;
    bool unreadable_ = false;
};

} // namespace zoetra
