/*
 * Decides by file names alone which saved images and turn marks are old enough to delete. `prune`
 * lists the folder, `stale` compares the time in each name with a cutoff, and `keptFrom` derives
 * that cutoff from the marks `markTurn` left. The functions that build names and those that parse
 * them must agree, because a name that does not parse is never removed.
 */
#include "app/tools/RendersFolder.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace zoetra::rendersFolder {
namespace {

constexpr std::string_view renderExtension = ".png";
constexpr std::string_view turnMarkPrefix = ".turn-";

/// The number that `digits` holds whole; none for anything else.
std::optional<std::int64_t> millisecondsIn(std::string_view digits)
{
    // The digit check comes first because `from_chars` would accept a minus sign. A number too
    // large for 64 bits yields none, so such a file stays.
    std::int64_t value = 0;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failure != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> renderTime(std::string_view name)
{
    if (!name.ends_with(renderExtension))
        return std::nullopt;
    name.remove_suffix(renderExtension.size());
    // The last hyphen counts, so a base name may hold hyphens itself: "a-b-1700.png" gives 1700. A
    // name with nothing before that hyphen is no render.
    const std::size_t hyphen = name.rfind('-');
    if (hyphen == std::string_view::npos || hyphen == 0)
        return std::nullopt;
    return millisecondsIn(name.substr(hyphen + 1));
}

std::optional<std::int64_t> turnMarkTime(std::string_view name)
{
    if (!name.starts_with(turnMarkPrefix))
        return std::nullopt;
    return millisecondsIn(name.substr(turnMarkPrefix.size()));
}

/// The time before which entries go; none while nothing may go.
std::optional<std::int64_t> keptFrom(const std::vector<std::string>& names, const std::set<std::int64_t>& runningTurns)
{
    std::vector<std::int64_t> ended;
    for (const std::string& name : names)
        if (const auto began = turnMarkTime(name); began && !runningTurns.contains(*began))
            ended.push_back(*began);
    // Also guards the index below, which needs at least `keptTurns` elements.
    if (ended.size() < static_cast<std::size_t>(keptTurns))
        return std::nullopt;
    // Sorts newest first only as far as needed. With ended turns at 100, 200, 300 and 400 and
    // three kept, the cutoff is 200; a turn running since 150 lowers it to 150.
    std::nth_element(ended.begin(), ended.begin() + (keptTurns - 1), ended.end(), std::greater<>());
    const std::int64_t from = ended[keptTurns - 1];
    return runningTurns.empty() ? from : std::min(from, *runningTurns.begin());
}

} // namespace

std::filesystem::path of(const std::filesystem::path& root) { return root / ".zoetra" / "renders"; }

std::string renderName(const std::string& baseName, std::int64_t milliseconds)
{
    return baseName + "-" + numbers::integer(milliseconds) + std::string(renderExtension);
}

std::string turnMarkName(std::int64_t milliseconds) { return std::string(turnMarkPrefix) + numbers::integer(milliseconds); }

std::vector<std::string> stale(const std::vector<std::string>& names, const std::set<std::int64_t>& runningTurns)
{
    const std::optional<std::int64_t> from = keptFrom(names, runningTurns);
    if (!from)
        return {};
    std::vector<std::string> going;
    for (const std::string& name : names) {
        const std::optional<std::int64_t> time = renderTime(name) ? renderTime(name) : turnMarkTime(name);
        // Strictly older, so the mark at the cutoff survives and still counts at the next pruning.
        if (time && *time < *from)
            going.push_back(name);
    }
    return going;
}

void markTurn(const std::filesystem::path& folder, std::int64_t milliseconds)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The temporary stream creates an empty file and closes it at once; the name holds all the
    // information.
    std::ofstream(folder / turnMarkName(milliseconds));
}

void prune(const std::filesystem::path& folder, const std::set<std::int64_t>& runningTurns)
{
    // Names are collected before anything is removed, so deletion does not disturb the iteration.
    // A missing folder sets `error`, which leaves the list empty.
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (auto entries = std::filesystem::directory_iterator(folder, error); !error && entries != end;
         entries.increment(error))
        if (entries->is_regular_file(error))
            names.push_back(entries->path().filename().string());
    for (const std::string& name : stale(names, runningTurns))
        std::filesystem::remove(folder / name, error);
}

} // namespace zoetra::rendersFolder
