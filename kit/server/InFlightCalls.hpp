#pragma once

#include "kit/core/json/JSONValue.hpp"
#include "kit/support/TaskSlot.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zoetra {

/// The tool calls of JSON-RPC requests that run now, known by the scope their
/// client named and the request's id, so that the client's cancellation
/// ("notifications/cancelled") stops the call it names. The server has no
/// sessions: two clients of one scope that cancel the same id at the same
/// moment cancel each other's call. Main thread.
///
///     const auto call = calls->begin(scope, id, request.caller);
///     co_await run(call->guard());           // cancelled by `calls->cancel(scope, id)`
///                                            // or when the connection hangs up
class InFlightCalls : public std::enable_shared_from_this<InFlightCalls> {
public:
    /// One call for as long as it lives.
    class Call {
    public:
        Call(std::shared_ptr<InFlightCalls> calls, std::pair<std::optional<std::string>, std::string> key,
             const std::optional<TaskGuard>& connection);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        /// Cancelled once the client cancels the request or hangs up.
        TaskGuard guard() const { return guard_; }

    private:
        friend class InFlightCalls;
        std::shared_ptr<InFlightCalls> calls_;
        std::pair<std::optional<std::string>, std::string> key_;
        TaskSlot slot_;
        TaskGuard guard_ = slot_.start();
        TaskGuard::Waker hangUp_;
    };

    /// Registers the call of the request `id` from a client of `scope`;
    /// `connection` is the request's caller guard, whose hang-up cancels it too.
    std::unique_ptr<Call> begin(std::optional<std::string> scope, const JSONValue& id,
                                const std::optional<TaskGuard>& connection);
    /// Cancels the calls of the request `id` from clients of `scope`; none is fine.
    void cancel(const std::optional<std::string>& scope, const JSONValue& id);

private:
    using Key = std::pair<std::optional<std::string>, std::string>;
    static Key keyOf(std::optional<std::string> scope, const JSONValue& id);

    std::multimap<Key, Call*> calls_;
};

} // namespace zoetra
