#include "kit/support/ExecutionGuard.hpp"

#include "kit/support/ProcessMemory.hpp"

#include <linux/audit.h>
#include <linux/seccomp.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "ExecutionGuard knows the system-call architecture of x86-64 and AArch64 only"
#endif
/// Calls of the x32 ABI, which share the architecture of x86-64.
constexpr std::uint32_t x32Calls = 0x40000000;

constexpr std::uint32_t argumentOffset(int index, bool high)
{
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(index) + (high ? 4 : 0));
}

sock_filter load(std::uint32_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
sock_filter answer(std::uint32_t action) { return BPF_STMT(BPF_RET | BPF_K, action); }
/// Goes on with the next instruction when equal, else skips `skip` of them.
sock_filter unlessEqual(std::uint32_t value, std::uint8_t skip) { return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip); }

std::uint32_t lowHalf(const void* pointer) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)); }
std::uint32_t highHalf(const void* pointer)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)) >> 32);
}

/// Answers one handed-over exec: on it goes when it names an allowed program.
void answerOne(int listener, const std::vector<fs::path>& allowed)
{
    seccomp_notif request{};
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
        return; // the caller died before it could be received
    const int pathArgument = request.data.nr == __NR_execveat ? 1 : 0;
    const std::optional<std::string> path =
        processMemory::readText(static_cast<pid_t>(request.pid), request.data.args[pathArgument]);
    std::uint64_t id = request.id;
    // What was read belongs to the caller only while its call still waits.
    const bool allow = path && ::ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0
                       && ExecutionGuard::isAllowed(*path, allowed);
    seccomp_notif_resp response{};
    response.id = request.id;
    response.error = allow ? 0 : -EACCES;
    response.flags = allow ? SECCOMP_USER_NOTIF_FLAG_CONTINUE : 0;
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response); // fails only when the caller has died
}

void answerUntilTheTreeEnds(int listener, const std::vector<fs::path>& allowed)
{
    for (;;) {
        pollfd wait{listener, POLLIN, 0};
        if (::poll(&wait, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (wait.revents & POLLIN)
            answerOne(listener, allowed);
        else if (wait.revents & (POLLHUP | POLLERR | POLLNVAL))
            return; // no process is left under the filter
    }
}

} // namespace

ExecutionGuard::ExecutionGuard(const char* program, char* const* arguments, char* const* environment)
{
    const std::uint32_t handOver = SECCOMP_RET_USER_NOTIF;
    const std::uint32_t refuse = SECCOMP_RET_ERRNO | EACCES;
    const void* expected[] = {program, arguments, environment};
    // Laid out so that every jump lands on one of the three answers at the end.
    instructions_ = {
        load(offsetof(seccomp_data, arch)),
        unlessEqual(nativeArchitecture, 0), // patched below: to "refuse"
        load(offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, x32Calls, 0, 0), // patched below: to "refuse"
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 0, 0), // patched below: to "hand over"
        unlessEqual(__NR_execve, 0), // patched below: to "allow"
    };
    std::vector<std::size_t> toHandOver;
    for (int index = 0; index < 3; ++index) {
        for (const bool high : {false, true}) {
            instructions_.push_back(load(argumentOffset(index, high)));
            toHandOver.push_back(instructions_.size());
            instructions_.push_back(unlessEqual(high ? highHalf(expected[index]) : lowHalf(expected[index]), 0));
        }
    }
    const std::size_t allowAt = instructions_.size();
    instructions_.push_back(answer(SECCOMP_RET_ALLOW));
    const std::size_t handOverAt = instructions_.size();
    instructions_.push_back(answer(handOver));
    const std::size_t refuseAt = instructions_.size();
    instructions_.push_back(answer(refuse));

    const auto distance = [](std::size_t from, std::size_t to) { return static_cast<std::uint8_t>(to - from - 1); };
    instructions_[1].jf = distance(1, refuseAt);
    instructions_[3].jt = distance(3, refuseAt);
    instructions_[4].jt = distance(4, handOverAt);
    instructions_[5].jf = distance(5, allowAt);
    for (const std::size_t at : toHandOver)
        instructions_[at].jf = distance(at, handOverAt);
    program_.len = static_cast<unsigned short>(instructions_.size());
    program_.filter = instructions_.data();
}

void ExecutionGuard::follow(int listener, std::vector<fs::path> allowed)
{
    try {
        std::thread([listener, allowed = std::move(allowed)] {
            answerUntilTheTreeEnds(listener, allowed);
            ::close(listener);
        }).detach();
    } catch (const std::system_error&) {
        ::close(listener); // without an answer every exec of the tree fails
    }
}

bool ExecutionGuard::isAllowed(std::string_view path, const std::vector<fs::path>& allowed)
{
    const fs::path named(path);
    if (!named.is_absolute() || named.lexically_normal() != named || path.find("//") != std::string_view::npos)
        return false;
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const fs::path& program) { return named == program || named.parent_path() == program; });
}

} // namespace zoetra
