#include "app/model/ChangeAuthors.hpp"

#include "app/model/ProjectPaths.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/support/ProjectChangeFilter.hpp"
#include "kit/support/WriteTrace.hpp"

namespace zoetra {

ChangeAuthors::ChangeAuthors(ProjectRoot projectRoot) : projectRoot_(std::move(projectRoot)) {}

ChangeAuthors::~ChangeAuthors()
{
    for (auto* turns : {&turns_, &ended_})
        for (auto& [scopeKey, turn] : *turns)
            stopFollowing(turn);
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
    if (auto turn = turns_.extract(scopeKey)) {
        // The claims of the scope's earlier turn that no version took in stay its own.
        if (const auto earlier = ended_.find(scopeKey); earlier != ended_.end()) {
            turn.mapped().claims.merge(earlier->second.claims);
            // From here on the scope's latest turn is followed, not the one before.
            if (earlier->second.writes != turn.mapped().writes)
                stopFollowing(earlier->second);
        }
        ended_.insert_or_assign(scopeKey, std::move(turn.mapped()));
    }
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
    for (const auto& [scopeKey, turn] : ended_)
        labels[scopeKey] = turn.label;
    for (const auto& [scopeKey, turn] : turns_)
        labels[scopeKey] = turn.label;
    return labels;
}

ChangeAuthors::Authors ChangeAuthors::authors()
{
    readWrites();
    Authors authors;
    for (const auto* turns : {&turns_, &ended_})
        for (const auto& [scopeKey, turn] : *turns)
            for (const auto& [file, stamp] : turn.claims)
                authors[file].insert(scopeKey);
    for (const auto& [file, sighting] : sightings_) {
        if (authors.contains(file))
            continue;
        if (std::optional<std::string> owner = folderTurn(file))
            authors[file] = {std::move(*owner)};
        else
            authors[file] = sighting.turns;
    }
    // A folder is no file: who wrote what it holds is told file by file.
    const std::vector<std::filesystem::path> project = roots();
    std::erase_if(authors, [&](const auto& entry) {
        std::error_code ignored;
        return !project.empty() && std::filesystem::is_directory(project.front() / entry.first, ignored);
    });
    return authors;
}

void ChangeAuthors::forget(const std::set<std::string>& files, std::uint64_t stamp)
{
    for (const std::string& file : files) {
        for (auto* turns : {&turns_, &ended_})
            for (auto& [scopeKey, turn] : *turns)
                if (const auto claim = turn.claims.find(file); claim != turn.claims.end() && claim->second <= stamp)
                    turn.claims.erase(claim);
        if (const auto sighting = sightings_.find(file); sighting != sightings_.end() && sighting->second.stamp <= stamp)
            sightings_.erase(sighting);
    }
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
    for (auto* turns : {&turns_, &ended_})
        for (auto& [scopeKey, turn] : *turns)
            readWrites(turn, project);
}

void ChangeAuthors::readWrites(Turn& turn, const std::vector<std::filesystem::path>& project)
{
    if (!turn.writes)
        return;
    auto [paths, read] = turn.writes->since(turn.read);
    turn.read = read;
    for (const std::string& path : paths)
        if (std::optional<std::string> inside = inProject(path, project))
            turn.claims[*inside] = ++stamp_;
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
