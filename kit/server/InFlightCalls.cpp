#include "kit/server/InFlightCalls.hpp"

#include <vector>

namespace zoetra {

namespace {

TaskGuard::Waker cancelOnHangUp(const std::optional<TaskGuard>& connection, TaskSlot& slot)
{
    if (!connection)
        return {};
    return connection->onCancel([&slot] { slot.cancel(); });
}

} // namespace

InFlightCalls::Call::Call(std::shared_ptr<InFlightCalls> calls, Key key, const std::optional<TaskGuard>& connection)
    : calls_(std::move(calls)), key_(std::move(key)), hangUp_(cancelOnHangUp(connection, slot_))
{
    calls_->calls_.emplace(key_, this);
}

InFlightCalls::Call::~Call()
{
    auto [from, to] = calls_->calls_.equal_range(key_);
    for (auto entry = from; entry != to; ++entry) {
        if (entry->second == this) {
            calls_->calls_.erase(entry);
            return;
        }
    }
}

InFlightCalls::Key InFlightCalls::keyOf(std::optional<std::string> scope, const JSONValue& id)
{
    // The id's JSON keeps 1 and "1" apart, as JSON-RPC does.
    return {std::move(scope), id.encoded()};
}

std::unique_ptr<InFlightCalls::Call> InFlightCalls::begin(std::optional<std::string> scope, const JSONValue& id,
                                                          const std::optional<TaskGuard>& connection)
{
    return std::make_unique<Call>(shared_from_this(), keyOf(std::move(scope), id), connection);
}

void InFlightCalls::cancel(const std::optional<std::string>& scope, const JSONValue& id)
{
    auto [from, to] = calls_.equal_range(keyOf(scope, id));
    std::vector<Call*> named;
    for (auto entry = from; entry != to; ++entry)
        named.push_back(entry->second);
    for (Call* call : named)
        call->slot_.cancel();
}

} // namespace zoetra
