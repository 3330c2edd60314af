#include "app/model/ChangeAuthors.hpp"

#include "app/model/ProjectPaths.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/support/ProjectChangeFilter.hpp"
#include "kit/support/WriteTrace.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace zoetra {

ChangeAuthors::ChangeAuthors(ProjectRoot projectRoot) : projectRoot_(std::move(projectRoot)) {}

ChangeAuthors::~ChangeAuthors()
{
    forEachTurn([](const std::string&, Turn& turn) { stopFollowing(turn); });
}

void ChangeAuthors::stopFollowing(Turn& turn)
{
    if (turn.writes)
        turn.writes->end();
}

void ChangeAuthors::begin(const std::string& scopeKey, std::string label)
{
    Turn& turn = turns_[scopeKey];
    stopFollowing(turn);
    turn = Turn{std::move(label)};
}

void ChangeAuthors::end(const std::string& scopeKey)
{
    // Its programs are followed on beside those of the scope's earlier turns.
    if (auto turn = turns_.extract(scopeKey))
        ended_.emplace(scopeKey, std::move(turn.mapped()));
    for (auto sighting = sightings_.begin(); sighting != sightings_.end();) {
        sighting->second.turns.erase(scopeKey);
        sighting = sighting->second.turns.empty() ? sightings_.erase(sighting) : std::next(sighting);
    }
}

void ChangeAuthors::follow(const std::string& scopeKey, std::shared_ptr<WriteTrace> writes)
{
    if (const auto turn = turns_.find(scopeKey); turn != turns_.end())
        turn->second.writes = std::move(writes);
}

void ChangeAuthors::claim(const std::string& scopeKey, const std::filesystem::path& file)
{
    const auto turn = turns_.find(scopeKey);
    if (turn == turns_.end())
        return;
    if (std::optional<std::string> inside = inProject(file, roots()))
        turn->second.claims[*inside] = ++stamp_;
}

void ChangeAuthors::sight(const std::set<std::string>& files)
{
    if (turns_.empty())
        return;
    std::set<std::string> running;
    for (const auto& [scopeKey, turn] : turns_)
        running.insert(scopeKey);
    for (const std::string& file : files) {
        if (projectchanges::isIgnored(file))
            continue;
        Sighting& sighting = sightings_[file];
        sighting.turns.insert(running.begin(), running.end());
        sighting.stamp = ++stamp_;
    }
}

std::map<std::string, std::string> ChangeAuthors::labels() const
{
    std::map<std::string, std::string> labels;
    // An ended turn's work is named after the latest of its scope's turns with claims, else the latest.
    std::set<std::string> named;
    for (auto turn = ended_.rbegin(); turn != ended_.rend(); ++turn) {
        const bool claims = !turn->second.claims.empty();
        if (named.contains(turn->first) || (!claims && labels.contains(turn->first)))
            continue;
        labels[turn->first] = turn->second.label;
        if (claims)
            named.insert(turn->first);
    }
    for (const auto& [scopeKey, turn] : turns_)
        labels[scopeKey] = turn.label;
    return labels;
}

bool ChangeAuthors::endedTurnsWrote()
{
    readWrites();
    return std::any_of(ended_.begin(), ended_.end(), [](const auto& entry) { return !entry.second.claims.empty(); });
}

ChangeAuthors::Authors ChangeAuthors::authors()
{
    readWrites();
    Authors authors;
    forEachTurn([&](const std::string& scopeKey, Turn& turn) {
        for (const auto& [file, stamp] : turn.claims)
            authors[file].insert(scopeKey);
    });
    for (const auto& [file, sighting] : sightings_) {
        if (authors.contains(file))
            continue;
        if (std::optional<std::string> owner = folderTurn(file))
            authors[file] = {std::move(*owner)};
        else
            authors[file] = sighting.turns;
    }
    return authors;
}

std::map<std::string, std::vector<std::string>> ChangeAuthors::soleFiles(const std::set<std::string>& scopeKeys)
{
    readWrites();
    // Each claimed file with its one claimant, or null when several scopes claim it.
    std::unordered_map<std::string_view, const std::string*> claimants;
    forEachTurn([&](const std::string& scopeKey, Turn& turn) {
        for (const auto& [file, stamp] : turn.claims) {
            const auto [claimant, first] = claimants.try_emplace(file, &scopeKey);
            if (!first && claimant->second && *claimant->second != scopeKey)
                claimant->second = nullptr;
        }
    });
    std::map<std::string, std::vector<std::string>> sole;
    for (const auto& [file, scopeKey] : claimants)
        if (scopeKey && scopeKeys.contains(*scopeKey))
            sole[*scopeKey].emplace_back(file);
    for (const auto& [file, sighting] : sightings_) {
        if (claimants.contains(file))
            continue;
        std::optional<std::string> owner = folderTurn(file);
        if (!owner && sighting.turns.size() == 1)
            owner = *sighting.turns.begin();
        if (owner && scopeKeys.contains(*owner))
            sole[*owner].push_back(file);
    }
    return sole;
}

void ChangeAuthors::forget(const std::set<std::string>& files, std::uint64_t stamp)
{
    for (const std::string& file : files) {
        forEachTurn([&](const std::string&, Turn& turn) {
            if (const auto claim = turn.claims.find(file); claim != turn.claims.end() && claim->second <= stamp)
                turn.claims.erase(claim);
        });
        if (const auto sighting = sightings_.find(file); sighting != sightings_.end() && sighting->second.stamp <= stamp)
            sightings_.erase(sighting);
    }
    dropSpentTurns();
}

void ChangeAuthors::dropSpentTurns()
{
    std::erase_if(ended_, [](const auto& entry) { return !entry.second.writes && entry.second.claims.empty(); });
}

std::vector<std::filesystem::path> ChangeAuthors::roots() const
{
    const std::optional<std::filesystem::path> root = projectRoot_();
    if (!root)
        return {};
    // The programs' paths are the system's own, with every link resolved.
    std::error_code failed;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(*root, failed);
    if (failed || resolved == *root)
        return {*root};
    return {*root, std::move(resolved)};
}

std::optional<std::string> ChangeAuthors::inProject(const std::filesystem::path& file,
                                                    const std::vector<std::filesystem::path>& roots)
{
    for (const std::filesystem::path& root : roots)
        if (std::optional<std::string> inside = projectPaths::relativeTo(root, file))
            return projectchanges::isIgnored(*inside) ? std::nullopt : inside;
    return std::nullopt;
}

void ChangeAuthors::readWrites()
{
    const std::vector<std::filesystem::path> project = roots();
    forEachTurn([&](const std::string&, Turn& turn) { readWrites(turn, project); });
    dropSpentTurns();
}

void ChangeAuthors::readWrites(Turn& turn, const std::vector<std::filesystem::path>& project)
{
    if (!turn.writes)
        return;
    // Asked before the read: once the tree has ended, this read takes its last writes.
    const bool treeEnded = turn.writes->hasTreeEnded();
    auto [paths, read] = turn.writes->since(turn.read);
    turn.read = read;
    for (const std::string& path : paths)
        if (std::optional<std::string> inside = inProject(path, project))
            turn.claims[*inside] = ++stamp_;
    if (treeEnded)
        turn.writes.reset();
}

std::optional<std::string> ChangeAuthors::folderTurn(const std::string& file) const
{
    const std::optional<std::string> sceneId = projectPaths::sceneNamed(file);
    if (!sceneId)
        return std::nullopt;
    std::string scopeKey = SessionScope::sceneKey(*sceneId);
    return turns_.contains(scopeKey) ? std::optional(std::move(scopeKey)) : std::nullopt;
}

} // namespace zoetra
