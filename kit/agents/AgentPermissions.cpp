/*
 * Decides what an agent may do unasked, in two forms drawn from the same four settings: a list of
 * tool patterns (allowedTools) and a yes or no for one request key (allows). A key usually has the
 * form "tool:word", such as Bash:git. The constructor loads the settings without saving. Changes
 * pass through save, which writes all four, raises the revision and announces it; the signal for
 * the changed setting follows, so listeners to either signal read the new values.
 */
#include "kit/agents/AgentPermissions.hpp"

#include <algorithm>

namespace zoetra {
namespace {

constexpr const char* webAccessKey = "permissions.webAccess";
constexpr const char* anyCommandKey = "permissions.anyCommand";
constexpr const char* approveEverythingKey = "permissions.approveEverything";
constexpr const char* rememberedKey = "permissions.remembered";

// No "Bash(curl:*)": the agent would then run "curl -T secret …" or "curl -o
// ~/.bashrc …" unasked. Each curl comes to the approval tool, which lets plain
// downloads through at once.
const std::vector<std::string> webAccessPatterns = {"WebFetch", "WebSearch"};
// Bash is missing here because allowedTools adds it itself, for this setting and for anyCommand
// alike.
const std::vector<std::string> approveEverythingPatterns = {"WebFetch", "WebSearch", "Edit",
                                                            "Write",    "MultiEdit", "NotebookEdit"};
// Compared with whole request keys in allows, unlike the pattern lists above. Bash:curl is
// therefore approved there under web access although allowedTools gives no curl pattern for it.
const std::vector<std::string> webAccessKeys = {"WebFetch", "WebSearch", "Bash:curl"};

/// The parts of "tool:word" when both are non-empty.
std::optional<std::pair<std::string, std::string>> splitKey(const std::string& key)
{
    // The first colon splits, so a later one stays in the word: "Bash:a:b" gives "Bash" and "a:b".
    // Both ":git" and "Bash:" give nothing.
    const auto colon = key.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == key.size())
        return std::nullopt;
    return std::pair{key.substr(0, colon), key.substr(colon + 1)};
}

bool allOf(const std::string& text, bool (*accepted)(char))
{
    // std::all_of is true for an empty range, so empty text has to be refused separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), accepted);
}

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool isToolCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }
bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._+/@:-").find(c) != std::string_view::npos;
}

} // namespace

AgentPermissions::AgentPermissions(SettingsStore& defaults, QObject* parent) : QObject(parent), defaults_(defaults)
{
    // A setting without a stored value falls back: web access on, the other two switches off, no
    // remembered keys.
    webAccess_ = defaults_.boolean(webAccessKey).value_or(true);
    anyCommand_ = defaults_.boolean(anyCommandKey).value_or(false);
    approveEverything_ = defaults_.boolean(approveEverythingKey).value_or(false);
    remembered_ = defaults_.stringList(rememberedKey).value_or(std::vector<std::string>{});
}

void AgentPermissions::setWebAccess(bool value)
{
    // std::exchange stores the new value and returns the old one, so the member is already current
    // when save writes it.
    const bool changed = std::exchange(webAccess_, value) != value;
    save();
    if (changed)
        emit webAccessChanged();
}

void AgentPermissions::setAnyCommand(bool value)
{
    const bool changed = std::exchange(anyCommand_, value) != value;
    save();
    if (changed)
        emit anyCommandChanged();
}

void AgentPermissions::setApproveEverything(bool value)
{
    const bool changed = std::exchange(approveEverything_, value) != value;
    save();
    if (changed)
        emit approveEverythingChanged();
}

void AgentPermissions::setRemembered(std::vector<std::string> keys)
{
    // Compared before the move, which leaves keys without a dependable value.
    const bool changed = remembered_ != keys;
    remembered_ = std::move(keys);
    save();
    if (changed)
        emit rememberedChanged();
}

void AgentPermissions::save()
{
    storeSetting(defaults_, webAccessKey, webAccess_);
    storeSetting(defaults_, anyCommandKey, anyCommand_);
    storeSetting(defaults_, approveEverythingKey, approveEverything_);
    storeSetting(defaults_, rememberedKey, remembered_);
    // Raised after the members are stored and before the signal, so a slot that reads revision()
    // gets the new number.
    ++revision_;
    emit revisionChanged();
}

bool AgentPermissions::isSafeKey(const std::string& key)
{
    if (auto parts = splitKey(key))
        return allOf(parts->first, isToolCharacter) && allOf(parts->second, isWordCharacter);
    // Without both parts the key is used as it is.
    return allOf(key, [](char c) { return isToolCharacter(c) || c == ':'; });
}

std::vector<std::string> AgentPermissions::allowedTools() const
{
    std::vector<std::string> patterns;
    if (webAccess_)
        patterns.insert(patterns.end(), webAccessPatterns.begin(), webAccessPatterns.end());
    // Bare "Bash" covers every command, so one entry serves both settings.
    if (anyCommand_ || approveEverything_)
        patterns.push_back("Bash");
    if (approveEverything_)
        patterns.insert(patterns.end(), approveEverythingPatterns.begin(), approveEverythingPatterns.end());
    for (const auto& key : remembered_) {
        if (!isSafeKey(key))
            continue;
        const auto parts = splitKey(key);
        // Bash:git becomes "Bash(git:*)"; a key without two parts, such as an MCP tool name, is
        // used whole.
        patterns.push_back(parts ? parts->first + "(" + parts->second + ":*)" : key);
    }
    // Removes repeats but keeps first-seen order, since the groups overlap: web access plus
    // approve everything yields WebFetch and WebSearch twice, and each is kept once.
    std::vector<std::string> unique;
    for (auto& pattern : patterns)
        if (std::find(unique.begin(), unique.end(), pattern) == unique.end())
            unique.push_back(std::move(pattern));
    return unique;
}

bool AgentPermissions::allows(const std::string& key) const
{
    if (approveEverything_)
        return true;
    // An exact match on the whole key: remembering Bash:git does not approve Bash:npm.
    if (std::find(remembered_.begin(), remembered_.end(), key) != remembered_.end())
        return true;
    if (anyCommand_ && key.starts_with("Bash"))
        return true;
    return webAccess_ && std::find(webAccessKeys.begin(), webAccessKeys.end(), key) != webAccessKeys.end();
}

void AgentPermissions::remember(const std::string& key)
{
    // A known key returns before save, so the revision stays as it is, unlike in forget, which
    // saves even when nothing was removed.
    if (std::find(remembered_.begin(), remembered_.end(), key) != remembered_.end())
        return;
    remembered_.push_back(key);
    save();
    emit rememberedChanged();
}

void AgentPermissions::forget(const std::string& key)
{
    const auto before = remembered_.size();
    std::erase(remembered_, key);
    const bool changed = remembered_.size() != before;
    save();
    if (changed)
        emit rememberedChanged();
}

std::string AgentPermissions::describe(const std::string& key)
{
    // The escaped bytes are the UTF-8 form of the middle dot, written so that the result does not
    // depend on the source file's encoding.
    if (auto parts = splitKey(key))
        return parts->first + " \xC2\xB7 " + parts->second;
    return key;
}

} // namespace zoetra
