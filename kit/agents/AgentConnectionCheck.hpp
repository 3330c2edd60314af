#pragma once

#include "kit/agents/AgentHarness.hpp"
#include "kit/support/TimerSource.hpp"

#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace zoetra {

/// One short message to an agent, proving that it is installed, signed in and
/// answers: a fresh detection, then a session without tools in a scratch
/// folder of the temporary folder ("<prefix><UUID>", removed again however
/// the check ends), one message, and the reply read to its end. Any reply
/// text passes; the last error event fails. A turn that has not ended after
/// `timeLimit` is ended with its process group. The callers (the welcome
/// flow's model step, the agent settings' Test) word the outcome themselves.
///
///     const auto outcome = co_await AgentConnectionCheck::run(harness, {"reelcraft-check-", timers});
///
/// Used on the main thread; nothing cancels a running check.
class AgentConnectionCheck {
public:
    static constexpr std::string_view message = "Reply with just the word OK.";
    static constexpr std::chrono::minutes timeLimit{2};

    struct Settings {
        /// The start of the scratch folder's name.
        std::string folderPrefix;
        /// The clock of the seconds and of the time limit.
        std::shared_ptr<TimerSource> timers;
        /// Where the scratch folder is made.
        std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path();
    };

    /// Detection found no installation of `program` (`AgentHarness::program`); no folder was made.
    struct NotInstalled {
        std::string program;
        friend bool operator==(const NotInstalled&, const NotInstalled&) = default;
    };
    /// The agent replied; `seconds` from the start of the check to the end of its turn.
    struct Replied {
        std::string reply;
        double seconds = 0;
        friend bool operator==(const Replied&, const Replied&) = default;
    };
    /// The session could not start, the stream failed, or the agent reported
    /// an error (the last one when several).
    struct Failed {
        std::string message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    /// The turn ended without text and without an error.
    struct NoReply {
        friend bool operator==(const NoReply&, const NoReply&) = default;
    };
    /// The turn was still running at the time limit and was ended.
    struct TimedOut {
        friend bool operator==(const TimedOut&, const TimedOut&) = default;
    };
    using Outcome = std::variant<NotInstalled, Replied, Failed, NoReply, TimedOut>;

    /// Runs one check with `harness`; the seconds count from this call.
    static QCoro::Task<Outcome> run(std::shared_ptr<const AgentHarness> harness, Settings settings);
};

} // namespace zoetra
