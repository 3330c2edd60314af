#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The configuration the history's repository may keep: the keys git init
// writes, with the values it writes for them. Anything else in a configuration
// (filter drivers, fsmonitor, aliases, includes...) could make git run a
// command of someone else's, so a configuration with more is rewritten to these.
namespace zoetra::historyConfiguration {

/// A configuration's settings as "section.key" and value, in the order git lists them.
using Settings = std::vector<std::pair<std::string, std::string>>;

/// The settings of `git config --list --null` output: each entry the key, a
/// line feed and the value (a key alone, without a line feed, has an empty value).
Settings parseListing(std::string_view listing);

/// True when `key` is one git init writes and `value` one the history accepts for it.
bool isAccepted(const std::string& key, const std::string& value);

/// True when every setting is accepted.
bool isAccepted(const Settings& settings);

/// The text of a configuration holding the accepted settings of `settings`,
/// after the repository format and a non-bare repository, and nothing else.
std::string cleaned(const Settings& settings);

} // namespace zoetra::historyConfiguration
