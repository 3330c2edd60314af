#include "kit/support/WriteReportPipe.hpp"

#include "kit/support/ProcessSpawn.hpp"
#include "kit/support/WriteTrace.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view reportsEntry = "ZOETRA_WRITE_REPORTS=";
constexpr std::string_view preloadEntry = "LD_PRELOAD=";
/// Room for the reports of a few milliseconds of the busiest writer.
constexpr int pipeBytes = 1 << 20;

std::string hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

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
    if (::fstat(ends[1], &identity) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return nullptr;
    }
    std::string value = hex(cookie) + ":" + std::to_string(number) + ":" + std::to_string(identity.st_dev) + ":" +
                        std::to_string(identity.st_ino);
    return std::unique_ptr<WriteReportPipe>(new WriteReportPipe(ends[0], ends[1], std::move(value), reporter.string()));
}

WriteReportPipe::WriteReportPipe(int readEnd, int writeEnd, std::string environmentValue, std::string reporter)
    : environmentValue_(std::move(environmentValue)), reporter_(std::move(reporter)), readEnd_(readEnd),
      writeEnd_(writeEnd)
{
}

WriteReportPipe::~WriteReportPipe()
{
    closeDescriptor(readEnd_);
    closeDescriptor(writeEnd_);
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
            if (!skipping_)
                trace.note(fs::path(unfinished_).lexically_normal().string());
            unfinished_.clear();
            skipping_ = false;
            at = end + 1;
        }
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

void WriteReportPipe::close(WriteTrace& trace)
{
    drainInto(trace);
    const std::lock_guard lock(mutex_);
    closeDescriptor(readEnd_);
    unfinished_ = std::string();
}

} // namespace zoetra
