#include "kit/support/WriteReportPipe.hpp"

#include "kit/support/ProcessSpawn.hpp"
#include "kit/core/io/WriteReportFormat.hpp"
#include "kit/support/WriteTrace.hpp"

#include <linux/seccomp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

namespace format = writeReportFormat;

const std::string reportsEntry = std::string(format::environmentName) + "=";
constexpr std::string_view preloadEntry = "LD_PRELOAD=";
/// Room for the reports of a few milliseconds of the busiest writer.
constexpr int pipeBytes = 1 << 20;

bool preloadable(const fs::path& library)
{
    std::error_code failed;
    const std::string text = library.string();
    return library.is_absolute() && text.find_first_of(" :") == std::string::npos && fs::is_regular_file(library, failed);
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::unique_ptr<WriteReportPipe> WriteReportPipe::open(const fs::path& reporter, std::uint64_t cookie)
{
    const int number = apartDescriptorNumber();
    if (!preloadable(reporter) || number < 0)
        return nullptr;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    ::fcntl(ends[1], F_SETPIPE_SZ, pipeBytes); // where the user's pipes may not grow, the reporters fall back sooner
    // The reporter writes only into the pipe of this identity at that number.
    struct stat identity {};
    const int spare = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 0);
    if (spare < 0 || ::fstat(ends[1], &identity) != 0) {
        for (const int end : {ends[0], ends[1], spare})
            if (end >= 0)
                ::close(end);
        return nullptr;
    }
    char value[format::mostValueBytes + 1];
    format::formatValue({cookie, number, identity.st_dev, identity.st_ino}, value, sizeof value);
    return std::unique_ptr<WriteReportPipe>(new WriteReportPipe(ends[0], ends[1], spare, number, value, reporter.string()));
}

WriteReportPipe::WriteReportPipe(int readEnd, int writeEnd, int spareWriteEnd, int number, std::string environmentValue,
                                 std::string reporter)
    : environmentValue_(std::move(environmentValue)), reporter_(std::move(reporter)), number_(number),
      readEnd_(readEnd), writeEnd_(writeEnd), spareWriteEnd_(spareWriteEnd)
{
}

WriteReportPipe::~WriteReportPipe()
{
    closeDescriptor(readEnd_);
    closeDescriptor(writeEnd_);
    closeDescriptor(spareWriteEnd_);
}

void WriteReportPipe::closeWriteEnd() { closeDescriptor(writeEnd_); }

std::vector<std::string> WriteReportPipe::environment(std::vector<std::string> entries) const
{
    std::string preloaded(preloadEntry);
    preloaded.append(reporter_);
    for (auto entry = entries.begin(); entry != entries.end();)
        if (entry->starts_with(preloadEntry)) {
            if (entry->size() > preloadEntry.size())
                preloaded.append(":").append(*entry, preloadEntry.size());
            entry = entries.erase(entry);
        } else if (entry->starts_with(reportsEntry)) {
            entry = entries.erase(entry);
        } else {
            ++entry;
        }
    entries.push_back(std::move(preloaded));
    entries.push_back(std::string(reportsEntry).append(environmentValue_));
    return entries;
}

bool WriteReportPipe::drainInto(WriteTrace& trace)
{
    const std::lock_guard lock(mutex_);
    bool any = false;
    std::array<char, 1 << 16> chunk;
    // What the pipe holds now: a writer that never stops cannot keep the caller here.
    for (std::size_t left = pipeBytes; left > 0 && readEnd_ >= 0 && trace.isNoting();) {
        const ssize_t read = ::read(readEnd_, chunk.data(), std::min(chunk.size(), left));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break; // EAGAIN: nothing more for now
        any = true;
        left -= static_cast<std::size_t>(read);
        const char* const last = chunk.data() + read;
        for (const char* at = chunk.data(); at < last;) {
            const char* end = std::find(at, last, '\0');
            const auto length = static_cast<std::size_t>(end - at);
            skipping_ = skipping_ || unfinished_.size() + length >= PATH_MAX;
            if (skipping_)
                unfinished_.clear();
            else
                unfinished_.append(at, end);
            if (end == last)
                break;
            if (!skipping_) {
                trace.note(fs::path(unfinished_).lexically_normal().string());
                reported_.fetch_add(1, std::memory_order_relaxed);
            }
            unfinished_.clear();
            skipping_ = false;
            at = end + 1;
        }
    }
    return any;
}

bool WriteReportPipe::discard()
{
    const std::lock_guard lock(mutex_);
    bool any = false;
    std::array<char, 1 << 16> chunk;
    for (std::size_t left = pipeBytes; left > 0 && readEnd_ >= 0;) {
        const ssize_t read = ::read(readEnd_, chunk.data(), std::min(chunk.size(), left));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        any = true;
        left -= static_cast<std::size_t>(read);
    }
    return any;
}

bool WriteReportPipe::waitForReports(int stop) const
{
    std::array<pollfd, 2> waits{pollfd{readEnd_, POLLIN, 0}, pollfd{stop, POLLIN, 0}};
    while (::poll(waits.data(), waits.size(), -1) < 0)
        if (errno != EINTR)
            return false;
    return waits[1].revents == 0;
}

bool WriteReportPipe::placeInCaller(int listener, std::uint64_t request)
{
    const std::lock_guard lock(mutex_);
    if (readEnd_ < 0 || spareWriteEnd_ < 0)
        return false;
    // Placed at the number, as dup2 would, and the call answered with it at once.
    seccomp_notif_addfd placing{};
    placing.id = request;
    placing.flags = SECCOMP_ADDFD_FLAG_SETFD | SECCOMP_ADDFD_FLAG_SEND;
    placing.srcfd = static_cast<__u32>(spareWriteEnd_);
    placing.newfd = static_cast<__u32>(number_);
    placing.newfd_flags = 0; // inherited by what the caller starts
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_ADDFD, &placing) < 0)
        return false;
    placed_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void WriteReportPipe::countHandedOver() { handedOver_.fetch_add(1, std::memory_order_relaxed); }

WriteReportPipe::Tally WriteReportPipe::tally() const
{
    return {reported_.load(std::memory_order_relaxed), handedOver_.load(std::memory_order_relaxed),
            placed_.load(std::memory_order_relaxed)};
}

void WriteReportPipe::close(WriteTrace& trace)
{
    drainInto(trace);
    const std::lock_guard lock(mutex_);
    closeDescriptor(readEnd_);
    closeDescriptor(spareWriteEnd_);
    unfinished_ = std::string();
}

} // namespace zoetra
