#include "kit/support/WriteReportPipe.hpp"

#include "kit/core/io/TemporaryName.hpp"
#include "kit/support/WriteTrace.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

} // namespace

std::unique_ptr<WriteReportPipe> WriteReportPipe::open(const fs::path& reporter, std::uint64_t cookie)
{
    if (!preloadable(reporter))
        return nullptr;
    // A folder only this user may enter, swept at the next start should this run be killed.
    std::error_code failed;
    std::string folder = (fs::temp_directory_path(failed) / temporaryName::pattern()).string();
    if (failed || ::mkdtemp(folder.data()) == nullptr)
        return nullptr;
    const fs::path pipe = fs::path(folder) / "reports";
    const int end = ::mkfifo(pipe.c_str(), 0600) == 0 ? ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    if (end < 0) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return nullptr;
    }
    ::fcntl(end, F_SETPIPE_SZ, pipeBytes); // where the user's pipes may not grow, the reporters fall back sooner
    return std::unique_ptr<WriteReportPipe>(
        new WriteReportPipe(folder, end, hex(cookie) + ":" + pipe.string(), reporter.string()));
}

WriteReportPipe::WriteReportPipe(fs::path folder, int pipe, std::string environmentValue, std::string reporter)
    : folder_(std::move(folder)), environmentValue_(std::move(environmentValue)), reporter_(std::move(reporter)),
      pipe_(pipe)
{
}

WriteReportPipe::~WriteReportPipe() { release(); }

void WriteReportPipe::release()
{
    if (pipe_ < 0)
        return;
    ::close(pipe_);
    pipe_ = -1;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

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
    for (ssize_t read = 0; pipe_ >= 0 && (read = ::read(pipe_, chunk.data(), chunk.size())) != 0;) {
        if (read < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN: nothing more for now
        }
        any = true;
        const char* const last = chunk.data() + read;
        for (const char* at = chunk.data(); at < last;) {
            const char* end = std::find(at, last, '\0');
            unfinished_.append(at, end);
            if (end == last)
                break;
            if (trace.isNoting())
                trace.note(fs::path(unfinished_).lexically_normal().string());
            unfinished_.clear();
            at = end + 1;
        }
    }
    return any;
}

bool WriteReportPipe::waitForReports(int stop) const
{
    std::array<pollfd, 2> waits{pollfd{pipe_, POLLIN, 0}, pollfd{stop, POLLIN, 0}};
    while (::poll(waits.data(), waits.size(), -1) < 0)
        if (errno != EINTR)
            return false;
    return waits[1].revents == 0;
}

void WriteReportPipe::close(WriteTrace& trace)
{
    drainInto(trace);
    const std::lock_guard lock(mutex_);
    release();
}

} // namespace zoetra
