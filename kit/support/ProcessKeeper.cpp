#include "kit/support/ProcessKeeper.hpp"

#include "kit/core/io/KeeperMessage.hpp"
#include "kit/resources/ZoetraResources.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace zoetra {
namespace {

using keeperMessage::Message;

/// The next message; none once the keeper has ended, or when none has come.
std::optional<Message> receive(int socket)
{
    Message message;
    for (;;) {
        const ssize_t count = ::recv(socket, &message, sizeof message, MSG_DONTWAIT);
        if (count == sizeof message)
            return message;
        if (count < 0 && errno == EINTR)
            continue;
        return std::nullopt;
    }
}

} // namespace

ProcessKeeper::ProcessKeeper()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::system_error(errno, std::generic_category(), "socketpair");
    socket_ = ends[0];
    keeperEnd_ = ends[1];
}

ProcessKeeper::~ProcessKeeper()
{
    for (const int end : {socket_, keeperEnd_})
        if (end >= 0)
            ::close(end);
}

std::vector<std::string> ProcessKeeper::commandLine(const std::filesystem::path& program,
                                                    const std::vector<std::string>& arguments, int keeperEndNumber)
{
    std::vector<std::string> line{ZoetraResources::processKeeper().string(), std::to_string(keeperEndNumber),
                                  program.string()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

int ProcessKeeper::takeKeeperEnd() { return std::exchange(keeperEnd_, -1); }

int ProcessKeeper::awaitStart(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{socket_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return ETIMEDOUT;
        const std::optional<Message> message = receive(socket_);
        if (!message)
            return EPIPE;
        if (message->what == keeperMessage::started)
            return message->value;
    }
}

std::optional<int> ProcessKeeper::toldExit()
{
    for (std::optional<Message> message; (message = receive(socket_));)
        if (message->what == keeperMessage::exited)
            return message->value;
    return std::nullopt;
}

void ProcessKeeper::send(std::int32_t what, std::int32_t value)
{
    const Message message{what, value};
    while (::send(socket_, &message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

void ProcessKeeper::signal(int signal) { send(keeperMessage::signal, signal); }

void ProcessKeeper::stop(std::chrono::milliseconds grace)
{
    send(keeperMessage::stop, static_cast<std::int32_t>(std::clamp<std::int64_t>(grace.count(), 0, INT32_MAX)));
}

void ProcessKeeper::release() { send(keeperMessage::release, 0); }

} // namespace zoetra
