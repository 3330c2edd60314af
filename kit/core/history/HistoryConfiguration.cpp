/*
 * Reads a configuration listing into settings, judges each against a fixed list of keys and
 * values, and writes a new configuration from those that pass. The listing keeps its order and its
 * duplicates all the way through, and cleaned applies the same isAccepted test that tells whether
 * a configuration is acceptable as a whole.
 */
#include "kit/core/history/HistoryConfiguration.hpp"

#include "kit/core/text/TextSplitting.hpp"

#include <algorithm>

namespace zoetra::historyConfiguration {

Settings parseListing(std::string_view listing)
{
    Settings settings;
    for (const std::string& entry : nonEmptyPieces(listing, '\0')) {
        // Only the first line feed separates key from value; later ones belong to the value.
        const auto newline = entry.find('\n');
        std::string value = newline == std::string::npos ? "" : entry.substr(newline + 1);
        settings.emplace_back(entry.substr(0, newline), std::move(value));
    }
    return settings;
}

bool isAccepted(const std::string& key, const std::string& value)
{
    static const std::vector<std::string> booleans{"core.filemode", "core.logallrefupdates", "core.symlinks",
                                                   "core.ignorecase", "core.precomposeunicode"};
    if (key == "core.repositoryformatversion")
        return value == "0";
    if (key == "core.bare")
        return value == "false";
    if (key == "core.worktree")
        return true; // the environment names the work tree; this value is never used
    if (std::find(booleans.begin(), booleans.end(), key) != booleans.end())
        return value == "true" || value == "false";
    // Unknown keys are refused, so a setting has to be added above before the history keeps it.
    return false;
}

bool isAccepted(const Settings& settings)
{
    return std::all_of(settings.begin(), settings.end(),
                       [](const auto& setting) { return isAccepted(setting.first, setting.second); });
}

std::string cleaned(const Settings& settings)
{
    std::string text = "[core]\n\trepositoryformatversion = 0\n\tbare = false\n";
    for (const auto& [key, value] : settings) {
        // The first two keys are already in the fixed header, and core.worktree is accepted but
        // dropped. What remains is a boolean from the list, so the value needs no quoting, and
        // substr(5) cuts "core." to leave "filemode" of "core.filemode". A key from another
        // section would break both.
        if (key != "core.repositoryformatversion" && key != "core.bare" && key != "core.worktree"
            && isAccepted(key, value))
            text += "\t" + key.substr(5) + " = " + value + "\n";
    }
    return text;
}

} // namespace zoetra::historyConfiguration
