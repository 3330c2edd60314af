/*
 * Holds the state of each scope's conversation in maps and sets keyed by scope, and tells the
 * views when it changes. Agent events come in through handle, which sorts them into conversation
 * ids, file claims and chat rows; beginTurn and endTurn bracket a turn, and the busy mark between
 * them decides whether new rows ask for a write. Writes go through log_, which calls back into
 * persisted for the state of that moment. After a stop, open turns the running turns named in the
 * file into closed ones.
 */
#include "app/conversation/Conversation.hpp"

#include "app/conversation/TurnEventItems.hpp"
#include "app/model/ProjectPaths.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/chat/ToolLabel.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// Stores `value` and emits `changed` on `owner`, unless it equals the stored one.
template <typename T>
void assign(Conversation& owner, T& field, T value, void (Conversation::*changed)())
{
    // The setters hand in a changed copy of the whole value, so this comparison is what keeps a
    // change without effect from emitting.
    if (field == value)
        return;
    field = std::move(value);
    (owner.*changed)();
}

// An error row counts as a reply, so a failed turn can also leave something unseen.
bool isReply(const ChatItem& item)
{
    return item.kind == ChatItem::Kind::assistant || item.kind == ChatItem::Kind::error;
}

} // namespace

// log_ is the last member declared: it is built after the state its callback reads and destroyed
// before it, waiting for its worker while the rest still stands.
Conversation::Conversation(ProjectRoot projectRoot, ChangeAuthors& authors, std::shared_ptr<TimerSource> timers,
                           QObject* parent)
    : QObject(parent), projectRoot_(std::move(projectRoot)), authors_(authors),
      log_([this] { return persisted(); }, std::move(timers))
{
}

Conversation::TurnProgress Conversation::progress(const std::string& scopeKey) const
{
    const auto chat = chats_.find(scopeKey);
    if (chat == chats_.end())
        return {};
    const std::vector<ChatItem>& items = chat->second;
    const auto lastUser = std::find_if(items.rbegin(), items.rend(),
                                       [](const ChatItem& item) { return item.kind == ChatItem::Kind::user; });
    if (lastUser == items.rend())
        return {};
    TurnProgress result;
    const ChatItem* latest = nullptr;
    // base() of the reverse iterator is the row just after the last user message. For the rows
    // user, tool, assistant, tool this counts 2 steps, and latest ends at the second tool row.
    for (auto item = lastUser.base(); item != items.end(); ++item)
        if (item->kind == ChatItem::Kind::tool) {
            ++result.steps;
            latest = &*item;
        }
    if (latest)
        result.latest = ToolLabel::describe(latest->text);
    return result;
}

std::shared_ptr<AgentSession> Conversation::reusableSession(const std::string& scopeKey,
                                                            const SessionConfig& wanted) const
{
    const auto session = sessions_.find(scopeKey);
    const auto config = sessionConfigs_.find(scopeKey);
    // A config can outlive its session, since clearChat, restore and forgetSessions leave
    // sessionConfigs_ alone; a matching config without a session therefore counts for nothing.
    if (session == sessions_.end() || config == sessionConfigs_.end() || config->second != wanted)
        return nullptr;
    return session->second;
}

std::optional<std::string> Conversation::resumeID(const std::string& scopeKey, const std::string& agent) const
{
    // A live session that has no id yet falls through to the stored one.
    if (const auto session = sessions_.find(scopeKey); session != sessions_.end())
        if (std::optional<std::string> own = session->second->sessionID())
            return own;
    const auto stored = sessionIDs_.find(scopeKey);
    const auto holder = sessionAgents_.find(scopeKey);
    if (stored == sessionIDs_.end() || holder == sessionAgents_.end() || holder->second != agent)
        return std::nullopt;
    return stored->second;
}

std::optional<std::filesystem::path> Conversation::persistenceURL() const
{
    const std::optional<std::filesystem::path> root = projectRoot_();
    if (!root)
        return std::nullopt;
    return PersistedChats::location(*root);
}

void Conversation::persistChats() { log_.writeNow(); }

void Conversation::noteWorkOnDisk()
{
    // Outside a turn there is no running turn for the file to name, so nothing is asked for.
    if (!busyScopes_.empty())
        log_.writeSoon();
}

std::optional<std::pair<std::filesystem::path, PersistedChats>> Conversation::persisted()
{
    std::optional<std::filesystem::path> file = persistenceURL();
    if (!file)
        return std::nullopt;
    return std::pair(std::move(*file), PersistedChats{sessionIDs_, chats_, sessionAgents_, runningTurns(), cutShort_});
}

std::map<std::string, PersistedChats::RunningTurn> Conversation::runningTurns()
{
    if (busyScopes_.empty())
        return {};
    const std::map<std::string, std::string> labels = authors_.labels();
    std::map<std::string, PersistedChats::RunningTurn> running;
    for (const std::string& scopeKey : busyScopes_) {
        const auto label = labels.find(scopeKey);
        // Each busy scope gets an entry, even without a label or files, because open closes
        // exactly the turns it finds named. The label can be missing for a moment: beginTurn marks
        // the scope busy before it tells authors_.
        running[scopeKey].label = label == labels.end() ? std::string() : label->second;
    }
    for (auto& [scopeKey, files] : authors_.soleFiles(busyScopes_))
        running[scopeKey].files = std::move(files);
    return running;
}

std::map<std::string, PersistedChats::RunningTurn> Conversation::open(const std::filesystem::path& root)
{
    PersistedChats kept = readPersistedChats(root);
    // Turns a run before the last cut short may still wait for their versions;
    // a turn of the same scope cut short since joins the one waiting.
    std::map<std::string, PersistedChats::RunningTurn> cutShort = std::move(kept.cutShortTurns);
    const bool closed = !kept.runningTurns.empty();
    for (auto& [scopeKey, turn] : kept.runningTurns) {
        kept.chats[scopeKey].push_back(ChatItem::make(ChatItem::Kind::status, std::string(endedByTheStop)));
        // try_emplace leaves turn untouched when the scope is already waiting, so its files can
        // still be merged below. With a and b waiting and b and c in the new turn, the result is
        // a, b, c under the label that was waiting.
        auto [waiting, first] = cutShort.try_emplace(scopeKey, std::move(turn));
        if (!first)
            for (std::string& file : turn.files)
                if (std::find(waiting->second.files.begin(), waiting->second.files.end(), file) ==
                    waiting->second.files.end())
                    waiting->second.files.push_back(std::move(file));
    }
    restore(std::move(kept));
    cutShort_ = cutShort;
    // Written only after restore and cutShort_ are in place, so that the file holds the closing
    // rows and the next opening does not add them again. The path comes from projectRoot_, not
    // from root, so projectRoot_ must already name this project.
    if (closed)
        persistChats();
    return cutShort;
}

void Conversation::cutShortTurnRecorded(const std::string& scopeKey)
{
    if (cutShort_.erase(scopeKey) > 0)
        persistChats();
}

void Conversation::restore(PersistedChats kept)
{
    // The kept ids take over from here: with no live session, resumeID answers from sessionIDs_
    // and sessionAgents_. These are replaced before chatsChanged goes out.
    sessions_.clear();
    sessionIDs_ = std::move(kept.sessionIDs);
    sessionAgents_ = std::move(kept.sessionAgents);
    setUnseenReplies({}, {});
    setChats(std::move(kept.chats));
}

void Conversation::append(ChatItem item, const std::string& scopeKey)
{
    chats_[scopeKey].push_back(std::move(item));
    emit chatsChanged();
    // With no turn running in the scope, the row stays in memory until some later write.
    if (busyScopes_.contains(scopeKey))
        log_.writeSoon();
}

void Conversation::handle(const AgentEvent& event, const std::string& scopeKey, const std::string& agent)
{
    handle(std::vector{event}, scopeKey, agent);
}

void Conversation::handle(const std::vector<AgentEvent>& events, const std::string& scopeKey, const std::string& agent)
{
    bool appended = false;
    for (const AgentEvent& event : events) {
        if (const auto* started = event.as<AgentEvent::SessionStarted>()) {
            // A session id makes no row, so a burst of nothing else emits no signal and asks for
            // no write.
            noteSessionID(scopeKey, started->id, agent);
            continue;
        }
        // No continue here: the same event may also become a chat row.
        if (const auto* changed = event.as<AgentEvent::FileChanged>())
            authors_.claim(scopeKey, changed->path);
        if (std::optional<ChatItem> item = chatItemFor(event)) {
            chats_[scopeKey].push_back(std::move(*item));
            appended = true;
        }
    }
    if (!appended)
        return;
    // Sent once after the loop, so 100 events that add 40 rows cost one signal.
    emit chatsChanged();
    if (busyScopes_.contains(scopeKey))
        log_.writeSoon();
}

bool Conversation::beginTurn(const std::string& scopeKey, std::optional<std::string> layerId, std::string label)
{
    if (busyScopes_.contains(scopeKey))
        return false;
    std::set<std::string> busy = busyScopes_;
    busy.insert(scopeKey);
    // Slots of busyScopesChanged run while the layer and the unseen reply are still those from
    // before the turn.
    setBusyScopes(std::move(busy));
    authors_.begin(scopeKey, std::move(label));
    std::map<std::string, std::string> layers = workingLayers_;
    if (layerId)
        layers[scopeKey] = std::move(*layerId);
    else
        layers.erase(scopeKey);
    setWorkingLayers(std::move(layers));
    markReplySeen(scopeKey);
    // The person's message is kept from the start, whatever stops the turn.
    log_.writeSoon();
    return true;
}

// Asks for no write itself: the file goes on naming the turn as running until the next write.
void Conversation::endTurn(const std::string& scopeKey)
{
    std::set<std::string> busy = busyScopes_;
    busy.erase(scopeKey);
    // Live edits are forgotten first, so that no one sees a scene edited live with no turn running.
    if (busy.empty())
        setLiveEditedScenes({});
    setBusyScopes(std::move(busy));
    authors_.end(scopeKey);
    std::map<std::string, std::string> layers = workingLayers_;
    layers.erase(scopeKey);
    setWorkingLayers(std::move(layers));
}

void Conversation::noteLiveEdits(const std::set<std::string>& paths)
{
    if (busyScopes_.empty())
        return;
    std::set<std::string> edited = liveEditedScenes_;
    // Paths that name no scene are skipped, and a scene already noted adds nothing, so repeats
    // emit no signal.
    for (const std::string& path : paths)
        if (std::optional<std::string> sceneId = projectPaths::sceneNamed(path))
            edited.insert(std::move(*sceneId));
    setLiveEditedScenes(std::move(edited));
}

void Conversation::noteUnseenReply(const std::string& scopeKey, bool turnFailed)
{
    const auto log = chats_.find(scopeKey);
    if (log == chats_.end())
        return;
    // Searched from the end, so tool or status rows after the reply do not hide it. A turn that
    // added no reply yields the one of an earlier turn.
    const auto reply = std::find_if(log->second.rbegin(), log->second.rend(), isReply);
    if (reply == log->second.rend())
        return;
    std::map<std::string, std::string> unseen = unseenReplies_;
    unseen[scopeKey] = reply->text;
    std::set<std::string> failed = failedReplies_;
    if (turnFailed)
        failed.insert(scopeKey);
    else
        failed.erase(scopeKey);
    setUnseenReplies(std::move(unseen), std::move(failed));
}

void Conversation::markReplySeen(const std::string& scopeKey)
{
    std::map<std::string, std::string> unseen = unseenReplies_;
    std::set<std::string> failed = failedReplies_;
    failed.erase(scopeKey);
    // Failed marks are set only along with an unseen reply, so without one there is nothing to
    // store.
    if (unseen.erase(scopeKey) > 0)
        setUnseenReplies(std::move(unseen), std::move(failed));
}

void Conversation::keepSession(const std::string& scopeKey, std::shared_ptr<AgentSession> session,
                               SessionConfig config)
{
    // Session and config are stored together, as reusableSession needs both to match.
    sessions_[scopeKey] = std::move(session);
    sessionConfigs_[scopeKey] = std::move(config);
}

void Conversation::noteSessionID(const std::string& scopeKey, std::string id, std::string agent)
{
    sessionIDs_[scopeKey] = std::move(id);
    // The agent goes with the id: resumeID hands out a stored id only to the agent recorded here.
    sessionAgents_[scopeKey] = std::move(agent);
}

void Conversation::interrupt(const std::string& scopeKey)
{
    if (const auto session = sessions_.find(scopeKey); session != sessions_.end())
        session->second->interrupt();
}

void Conversation::clearChat(const std::string& scopeKey)
{
    // Comes before the erase, since interrupt looks the session up in sessions_.
    interrupt(scopeKey);
    sessions_.erase(scopeKey);
    sessionIDs_.erase(scopeKey);
    sessionAgents_.erase(scopeKey);
    chats_[scopeKey].clear();
    emit chatsChanged();
    persistChats();
}

void Conversation::forgetSessions()
{
    // Unlike clearChat this interrupts no agent; it only lets go of the sessions.
    sessions_.clear();
    sessionIDs_.clear();
    sessionAgents_.clear();
    persistChats();
}

void Conversation::setChats(Chats value) { assign(*this, chats_, std::move(value), &Conversation::chatsChanged); }
void Conversation::setBusyScopes(std::set<std::string> value)
{
    assign(*this, busyScopes_, std::move(value), &Conversation::busyScopesChanged);
}
void Conversation::setWorkingLayers(std::map<std::string, std::string> value)
{
    assign(*this, workingLayers_, std::move(value), &Conversation::workingLayersChanged);
}
void Conversation::setLiveEditedScenes(std::set<std::string> value)
{
    assign(*this, liveEditedScenes_, std::move(value), &Conversation::liveEditedScenesChanged);
}
void Conversation::setUnseenReplies(std::map<std::string, std::string> value, std::set<std::string> failed)
{
    // Both parts are compared and share one signal, so a reply with the same text but a changed
    // failure mark still reaches the views.
    if (unseenReplies_ == value && failedReplies_ == failed)
        return;
    unseenReplies_ = std::move(value);
    failedReplies_ = std::move(failed);
    emit unseenRepliesChanged();
}

} // namespace zoetra
