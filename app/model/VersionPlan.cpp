#include "app/model/VersionPlan.hpp"

#include "app/model/TurnsAtWork.hpp"
#include "kit/core/history/HistoryTexts.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// The scope of a batch of manual edits: theirs when they all share one, else none (the project).
std::optional<std::string> batchScope(const std::map<std::string, std::string>& labels)
{
    return labels.size() == 1 ? std::optional(labels.begin()->first) : std::nullopt;
}

/// The version of files whose author cannot be told.
VersionPlan::Version severalAuthorsVersion(std::vector<std::string> files)
{
    std::string message = historytexts::severalAuthors;
    for (std::size_t at = 0; at < files.size(); ++at)
        message += (at == 0 ? "" : ", ") + files[at];
    return {std::move(message), Checkpoint::Source::agent, std::nullopt, WorkInProgress::only(std::move(files))};
}

} // namespace

std::string VersionPlan::editsMessage(const std::map<std::string, std::string>& scopeLabels)
{
    std::vector<std::string> sorted;
    for (const auto& [scope, label] : scopeLabels)
        sorted.push_back(label);
    std::sort(sorted.begin(), sorted.end());
    std::string message;
    for (const std::string& label : sorted)
        message += (message.empty() ? "" : ", ") + label;
    return message;
}

WorkInProgress VersionPlan::authorsWork(const std::string& author) const
{
    WorkInProgress work(turnsAtWork(busyScopes, author));
    for (const auto& [file, who] : authors)
        if (!pending.contains(file))
            (who.size() == 1 && who.contains(author) ? work.takenIn : work.files).push_back(file);
    return work;
}

WorkInProgress VersionPlan::personsWork(const std::string& except) const
{
    WorkInProgress work = authorsWork(except);
    for (const auto& [file, edit] : pending)
        work.takenIn.push_back(file);
    work.contents = personsBytes();
    return work;
}

VersionPlan::Version VersionPlan::personsEdits(const std::map<std::string, std::string>& scopeLabels) const
{
    return {editsMessage(scopeLabels), Checkpoint::Source::user, batchScope(scopeLabels), personsWork()};
}

VersionPlan::Version VersionPlan::otherEdits(const std::string& except) const
{
    return {historytexts::edits, Checkpoint::Source::user, std::nullopt, personsWork(except)};
}

std::vector<VersionPlan::Version> VersionPlan::afterTurn(const std::string& turn, std::string message) const
{
    std::vector<Version> versions;
    if (std::vector<std::string> shared = sharedFiles(turn); !shared.empty())
        versions.push_back(severalAuthorsVersion(std::move(shared)));
    WorkInProgress work = authorsWork(turn);
    // What a person edited while the turn ran waits for the person's own version.
    for (const auto& [file, edit] : pending)
        work.files.push_back(file);
    versions.push_back({std::move(message), Checkpoint::Source::agent, turn, std::move(work)});
    return versions;
}

std::optional<VersionPlan::Version> VersionPlan::turnSoFar(const std::string& file, std::string asLeft) const
{
    const auto who = authors.find(file);
    if (who == authors.end() || who->second.size() != 1)
        return std::nullopt;
    const std::string& turn = *who->second.begin();
    if (!labels.contains(turn))
        return std::nullopt;
    // The turn's files alone (the file among them): whatever else changes
    // while the version is made, the person's write first, is not the turn's.
    WorkInProgress work = WorkInProgress::only(ownFiles(turn));
    work.contents[file] = std::move(asLeft);
    return Version{labelOf(turn), Checkpoint::Source::agent, turn, std::move(work)};
}

std::vector<VersionPlan::Version> VersionPlan::lateWork() const
{
    std::map<std::string, std::vector<std::string>> byTurn;
    std::vector<std::string> several;
    for (const auto& [file, who] : authors) {
        const bool anyRunning = std::any_of(who.begin(), who.end(), [&](const std::string& key) { return running(key); });
        if (who.empty() || anyRunning || pending.contains(file))
            continue;
        if (who.size() == 1)
            byTurn[*who.begin()].push_back(file);
        else
            several.push_back(file);
    }
    std::vector<Version> versions;
    for (auto& [turn, files] : byTurn)
        versions.push_back({labelOf(turn), Checkpoint::Source::agent, turn, WorkInProgress::only(std::move(files))});
    if (!several.empty())
        versions.push_back(severalAuthorsVersion(std::move(several)));
    return versions;
}

VersionPlan::Version VersionPlan::cutShort(const std::string& turn, std::string label, std::vector<std::string> files)
{
    return {std::move(label), Checkpoint::Source::agent, turn, WorkInProgress::only(std::move(files))};
}

std::vector<std::string> VersionPlan::ownFiles(const std::string& turn) const
{
    std::vector<std::string> own;
    for (const auto& [file, who] : authors)
        if (who.size() == 1 && who.contains(turn) && !pending.contains(file))
            own.push_back(file);
    return own;
}

std::vector<std::string> VersionPlan::sharedFiles(const std::string& turn) const
{
    std::vector<std::string> shared;
    for (const auto& [file, who] : authors)
        if (who.size() > 1 && who.contains(turn))
            shared.push_back(file);
    return shared;
}

std::map<std::string, std::string> VersionPlan::personsBytes() const
{
    std::map<std::string, std::string> bytes;
    // A file that holds what the person's edit wrote is recorded as it is.
    for (const auto& [file, edit] : pending)
        if (edit.written && edit.now != edit.written)
            bytes.emplace(file, *edit.written);
    return bytes;
}

std::string VersionPlan::labelOf(const std::string& turn) const
{
    const auto label = labels.find(turn);
    const std::string name = label == labels.end() ? std::string() : label->second;
    return running(turn) ? name : std::string(afterTheTurn) + name;
}

} // namespace zoetra
