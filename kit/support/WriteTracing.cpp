#include "kit/support/WriteTracing.hpp"

#include "kit/support/ProcessMemory.hpp"
#include "kit/core/io/WriteReportFormat.hpp"
#include "kit/support/WriteReportPipe.hpp"
#include "kit/support/WriteTrace.hpp"

#include <seccomp.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zoetra::writeTracing {
namespace {

/// Where a call names a file: the argument holding the folder's descriptor
/// (`workingFolder`: none, the path is taken from the working folder) and the
/// one pointing at the path.
struct NamedFile {
    int folder;
    int path;
};

/// The listener's flags (linux/seccomp.h since 6.6).
constexpr unsigned long setFlags = SECCOMP_IOW(4, __u64);
constexpr unsigned long syncWakeUp = 1UL << 0;

constexpr int workingFolder = -1;
/// The open flags of the call are in the `open_how` its third argument points at.
constexpr int flagsInHow = -2;
/// The call writes whatever its flags.
constexpr int alwaysWrites = -1;

/// A system call that writes the files it names.
struct WritingCall {
    long number;
    std::vector<NamedFile> files;
    /// The argument holding its open flags; `alwaysWrites` or `flagsInHow` otherwise.
    int flags = alwaysWrites;
};

/// The open flags that make an open a write.
constexpr std::array<unsigned, 4> writingFlags{O_WRONLY, O_RDWR, O_CREAT, O_TRUNC};

/// Every call the filter hands over, with where its files are named. The calls
/// without "at" exist on some architectures only.
const std::vector<WritingCall>& writingCalls()
{
    static const std::vector<WritingCall> calls{
        {__NR_openat, {{0, 1}}, 2},
        {__NR_openat2, {{0, 1}}, flagsInHow},
        {__NR_truncate, {{workingFolder, 0}}},
        {__NR_unlinkat, {{0, 1}}},
        {__NR_renameat2, {{0, 1}, {2, 3}}},
        {__NR_linkat, {{2, 3}}},
        {__NR_symlinkat, {{1, 2}}},
#ifdef __NR_open
        {__NR_open, {{workingFolder, 0}}, 1},
#endif
#ifdef __NR_creat
        {__NR_creat, {{workingFolder, 0}}},
#endif
#ifdef __NR_unlink
        {__NR_unlink, {{workingFolder, 0}}},
#endif
#ifdef __NR_rename
        {__NR_rename, {{workingFolder, 0}, {workingFolder, 1}}},
#endif
#ifdef __NR_renameat
        {__NR_renameat, {{0, 1}, {2, 3}}},
#endif
#ifdef __NR_link
        {__NR_link, {{workingFolder, 1}}},
#endif
#ifdef __NR_symlink
        {__NR_symlink, {{workingFolder, 1}}},
#endif
    };
    return calls;
}

const WritingCall* writingCall(long number)
{
    for (const WritingCall& call : writingCalls())
        if (call.number == number)
            return &call;
    return nullptr;
}

/// Adds the rules that hand `call` over: every use, or only those whose flags write.
bool handOver(scmp_filter_ctx context, const WritingCall& call)
{
    if (call.flags < 0)
        return seccomp_rule_add(context, SCMP_ACT_NOTIFY, static_cast<int>(call.number), 0) == 0;
    for (const unsigned flag : writingFlags) {
        const scmp_arg_cmp writes{static_cast<unsigned>(call.flags), SCMP_CMP_MASKED_EQ, flag, flag};
        if (seccomp_rule_add_array(context, SCMP_ACT_NOTIFY, static_cast<int>(call.number), 1, &writes) != 0)
            return false;
    }
    return true;
}

/// The calls the write reporter makes with the cookie once it has reported
/// them (tools/WriteReporter.cpp): the "at" forms of the writing calls.
constexpr std::array<long, 6> reportedCalls{__NR_openat, __NR_truncate, __NR_unlinkat,
                                            __NR_renameat2, __NR_linkat, __NR_symlinkat};

/// The filter's first instructions: one of the reported calls whose last
/// argument (unused by each of them) carries the cookie is let through, as
/// the write reporter makes the calls it has reported; any other call, cookie
/// or not, goes on to the rules. Where the arguments' layout is not known, none.
std::vector<sock_filter> reportedCallsPassage(std::optional<std::uint64_t> cookie)
{
#if defined(__x86_64__)
    if (!cookie)
        return {};
    const auto low = static_cast<std::uint32_t>(*cookie);
    const auto high = static_cast<std::uint32_t>(*cookie >> 32);
    constexpr std::uint32_t lastArgument = offsetof(seccomp_data, args) + 5 * sizeof(std::uint64_t);
    // The instructions' places: the calls' checks from 3 on, then the cookie's, then the rules.
    constexpr std::size_t cookieCheck = 3 + reportedCalls.size();
    constexpr std::size_t rules = cookieCheck + 5;
    const auto jump = [](std::size_t from, std::size_t to) { return static_cast<std::uint8_t>(to - from - 1); };
    std::vector<sock_filter> passage{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, jump(1, rules)),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (std::size_t call = 0; call < reportedCalls.size(); ++call) {
        const std::size_t at = passage.size();
        const bool last = call + 1 == reportedCalls.size();
        passage.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(reportedCalls[call]),
                                   jump(at, cookieCheck), last ? jump(at, rules) : std::uint8_t{0}));
    }
    passage.insert(passage.end(), {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, lastArgument),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, low, 0, jump(cookieCheck + 1, rules)),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, lastArgument + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, high, 0, jump(cookieCheck + 3, rules)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
    return passage;
#else
    (void)cookie;
    return {};
#endif
}

/// A fresh random cookie, never 0; none where the passage is not built.
std::optional<std::uint64_t> freshCookie()
{
    if (reportedCallsPassage(1).empty())
        return std::nullopt;
    std::uint64_t cookie = 0;
    while (cookie == 0)
        if (::getrandom(&cookie, sizeof cookie, 0) != static_cast<ssize_t>(sizeof cookie))
            return std::nullopt;
    return cookie;
}

/// The filter's instructions; none where the system cannot hand calls over.
std::optional<std::vector<sock_filter>> buildFilter()
{
    // Level 5: the kernel and the library know user notifications.
    if (seccomp_api_get() < 5)
        return std::nullopt;
    const std::unique_ptr<void, void (*)(scmp_filter_ctx)> context(seccomp_init(SCMP_ACT_ALLOW), seccomp_release);
    if (!context || seccomp_attr_set(context.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ALLOW) != 0)
        return std::nullopt;
    for (const WritingCall& call : writingCalls())
        if (!handOver(context.get(), call))
            return std::nullopt;
    if (seccomp_rule_add(context.get(), SCMP_ACT_ERRNO(ENOSYS), __NR_io_uring_setup, 0) != 0)
        return std::nullopt;

    const int exported = ::memfd_create("write-filter", MFD_CLOEXEC);
    if (exported < 0)
        return std::nullopt;
    std::optional<std::vector<sock_filter>> program;
    if (seccomp_export_bpf(context.get(), exported) == 0) {
        const off_t bytes = ::lseek(exported, 0, SEEK_END);
        std::vector<sock_filter> instructions = reportedCallsPassage(reportCookie());
        const std::size_t passage = instructions.size();
        instructions.resize(passage + static_cast<std::size_t>(bytes) / sizeof(sock_filter));
        const auto wanted = static_cast<ssize_t>((instructions.size() - passage) * sizeof(sock_filter));
        if (wanted > 0 && ::pread(exported, instructions.data() + passage, static_cast<std::size_t>(wanted), 0) == wanted)
            program = std::move(instructions);
    }
    ::close(exported);
    return program;
}

/// The folder a process names by `descriptor` (AT_FDCWD: its working folder).
std::optional<std::string> folderOf(pid_t pid, int descriptor)
{
    char link[64];
    if (descriptor == AT_FDCWD)
        std::snprintf(link, sizeof link, "/proc/%d/cwd", pid);
    else
        std::snprintf(link, sizeof link, "/proc/%d/fd/%d", pid, descriptor);
    std::string folder(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link, folder.data(), folder.size());
    if (length <= 0 || static_cast<std::size_t>(length) == folder.size())
        return std::nullopt;
    folder.resize(static_cast<std::size_t>(length));
    return folder;
}

/// The absolute path of the file a call names by `file`.
std::optional<std::string> fileNamed(const seccomp_notif& request, const NamedFile& file)
{
    const pid_t pid = static_cast<pid_t>(request.pid);
    std::optional<std::string> path = processMemory::readText(pid, request.data.args[file.path]);
    if (!path)
        return std::nullopt;
    if (path->starts_with('/'))
        return std::filesystem::path(*path).lexically_normal().string();
    const int descriptor = file.folder == workingFolder ? AT_FDCWD : static_cast<int>(request.data.args[file.folder]);
    std::optional<std::string> folder = folderOf(pid, descriptor);
    if (!folder)
        return std::nullopt;
    // An empty path names the descriptor's own file.
    return path->empty() ? *folder : (std::filesystem::path(*folder) / *path).lexically_normal().string();
}

/// Whether the call writes: an open only with a writing flag.
bool writes(const seccomp_notif& request, const WritingCall& call)
{
    if (call.flags != flagsInHow)
        return true;
    open_how how{};
    if (!processMemory::read(static_cast<pid_t>(request.pid), request.data.args[2], &how.flags, sizeof how.flags))
        return true;
    return std::any_of(writingFlags.begin(), writingFlags.end(), [&](unsigned flag) { return (how.flags & flag) != 0; });
}

/// Whether the call is a program's request for the tree's report pipe
/// (`writeReportFormat::channelRequestFolder`).
bool asksForThePipe(const seccomp_notif& request)
{
    return request.data.nr == __NR_openat &&
           static_cast<int>(request.data.args[0]) == writeReportFormat::channelRequestFolder;
}

/// Answers one handed-over call: notes its files (unless its process is gone
/// meanwhile, so that what was read may be another's), then lets it go on.
/// A request for the report pipe gets it while the pipe is open; it goes on
/// otherwise, and fails as an open in no folder does.
void answer(int listener, const seccomp_notif& request, WriteTrace& trace)
{
    WriteReportPipe* const reports = trace.reports();
    if (asksForThePipe(request)) {
        if (reports && reports->placeInCaller(listener, request.id))
            return;
    } else if (reports) {
        reports->countHandedOver();
    }
    std::vector<std::string> files;
    const WritingCall* call = trace.isNoting() ? writingCall(request.data.nr) : nullptr; // past its turn: only answered
    if (call && writes(request, *call))
        for (const NamedFile& named : call->files)
            if (std::optional<std::string> file = fileNamed(request, named))
                files.push_back(std::move(*file));
    std::uint64_t id = request.id;
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0)
        for (std::string& file : files)
            trace.note(std::move(file));
    seccomp_notif_resp response{};
    response.id = request.id;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    // Fails only when the caller has died meanwhile.
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
}

/// Whether no process is left under the filter, without waiting (`wait`: until one of them calls).
bool treeEnded(int listener, int wait)
{
    pollfd state{listener, POLLIN, 0};
    while (::poll(&state, 1, wait) < 0)
        if (errno != EINTR)
            return true;
    return (state.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(state.revents & POLLIN);
}

/// The next handed-over call; none once the tree has ended. Where the caller's
/// wake-up hands its processor over (`handsOver`), the kernel also wakes a
/// receiver when the tree ends, so the receive itself waits: one system call a
/// call fewer than asking first whether one has come.
std::optional<seccomp_notif> nextCall(int listener, bool handsOver)
{
    for (;;) {
        if (!handsOver && treeEnded(listener, -1))
            return std::nullopt;
        seccomp_notif request{};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) == 0)
            return request;
        // ENOENT: the caller died before its call could be received, or none is left.
        if ((errno != EINTR && errno != ENOENT) || treeEnded(listener, 0))
            return std::nullopt;
    }
}

void answerUntilTheTreeEnds(int listener, bool handsOver, WriteTrace& trace)
{
    while (std::optional<seccomp_notif> request = nextCall(listener, handsOver))
        answer(listener, *request, trace);
}

/// How long the reports of a stream of writes gather in the pipe before they
/// are drained: the reporters seldom find this thread waiting to be woken.
constexpr auto reportGathering = std::chrono::milliseconds(2);

/// Blocks until `treeEnded` is readable.
void awaitTheTreesEnd(int treeEnded)
{
    pollfd ended{treeEnded, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
}

/// Drains the pipe until the tree ends, then closes it. Once the trace has
/// ended what the tree reports is dropped, so that a process left behind
/// keeps its road and costs this thread a read now and then, not a round
/// trip a call.
void drainUntilTheTreeEnds(WriteReportPipe& pipe, int treeEnded, WriteTrace& trace)
{
    while (pipe.waitForReports(treeEnded))
        while (trace.isNoting() ? pipe.drainInto(trace) : pipe.discard())
            std::this_thread::sleep_for(reportGathering);
    pipe.close(trace);
}

/// Starts draining the reports of the trace's tree on a thread of its own;
/// returns the descriptor that tells it the tree has ended, -1 when no thread drains.
int drainReports(const std::shared_ptr<WriteTrace>& trace)
{
    WriteReportPipe* pipe = trace->reports();
    const int treeEnded = pipe ? ::eventfd(0, EFD_CLOEXEC) : -1;
    if (treeEnded < 0)
        return -1;
    try {
        std::thread([pipe, treeEnded, trace] {
            try {
                drainUntilTheTreeEnds(*pipe, treeEnded, *trace);
            } catch (...) {
                // Out of memory for a note: the reports left in the pipe go
                // unread, and the descriptor stays until the tree has ended.
                awaitTheTreesEnd(treeEnded);
            }
            ::close(treeEnded);
        }).detach();
    } catch (const std::system_error&) {
        // Undrained, the pipe fills, and the reporters hand their calls over instead.
        ::close(treeEnded);
        return -1;
    }
    return treeEnded;
}

void tellEnded(int treeEnded)
{
    if (treeEnded < 0)
        return;
    const std::uint64_t one = 1;
    while (::write(treeEnded, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

} // namespace

std::optional<std::uint64_t> reportCookie()
{
    static const std::optional<std::uint64_t> cookie = freshCookie();
    return cookie;
}

const sock_fprog* filter()
{
    static const std::optional<std::vector<sock_filter>> instructions = buildFilter();
    static const sock_fprog program{instructions ? static_cast<unsigned short>(instructions->size()) : std::uint16_t{0},
                                    instructions ? const_cast<sock_filter*>(instructions->data()) : nullptr};
    return instructions ? &program : nullptr;
}

void follow(int listener, std::shared_ptr<WriteTrace> trace)
{
    // The caller waits for the answer on its processor, where this thread is
    // woken at once to run (since Linux 6.6): without it a wake-up across
    // processors took most of a call's cost. An older kernel just refuses.
    const bool handsOver = ::ioctl(listener, setFlags, syncWakeUp) == 0;
    const int treeEnded = drainReports(trace);
    try {
        std::thread([listener, handsOver, treeEnded, trace] {
            try {
                answerUntilTheTreeEnds(listener, handsOver, *trace);
            } catch (...) {
                // Out of memory for a note: the tree's writing calls fail from here on.
            }
            ::close(listener);
            tellEnded(treeEnded);
            trace->noteTreeEnded();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the tree's writing calls fail (ENOSYS) rather than wait for ever.
        ::close(listener);
        tellEnded(treeEnded);
        trace->noteTreeEnded();
    }
}

} // namespace zoetra::writeTracing
