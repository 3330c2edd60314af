#include "kit/support/ProcessKeeper.hpp"

#include "kit/resources/ZoetraResources.hpp"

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

/// What the keeper tells (tools/ProcessKeeper.cpp).
enum What : std::int32_t { started = 1, exited = 2 };

struct Message {
    std::int32_t what = 0;
    std::int32_t value = 0;
};

/// The next message; none once the keeper has ended, or (`wait` false) when none has come.
std::optional<Message> receive(int socket, bool wait)
{
    Message message;
    for (;;) {
        const ssize_t count = ::recv(socket, &message, sizeof message, wait ? 0 : MSG_DONTWAIT);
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

int ProcessKeeper::awaitStart()
{
    for (std::optional<Message> message; (message = receive(socket_, true));)
        if (message->what == started)
            return message->value;
    return EPIPE;
}

std::optional<int> ProcessKeeper::toldExit()
{
    for (std::optional<Message> message; (message = receive(socket_, false));)
        if (message->what == exited)
            return message->value;
    return std::nullopt;
}

void ProcessKeeper::signal(int signal)
{
    const Message message{0, signal};
    while (::send(socket_, &message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

} // namespace zoetra
