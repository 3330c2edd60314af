#include "kit/support/LeftoverSweep.hpp"

#include "kit/core/io/TemporaryName.hpp"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

/// The clocks of the kernel's process start and of a file's times can be a
/// little apart; within this the entry is kept, as belonging to a live process.
constexpr long clockSlackSeconds = 5;

std::optional<long> bootTime()
{
    std::ifstream stat("/proc/stat");
    std::string key;
    long seconds = 0;
    while (stat >> key) {
        if (key == "btime" && stat >> seconds)
            return seconds;
        stat.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

/// When the process `pid` started, in seconds since the epoch; nothing when unknown.
std::optional<long> processStart(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The command name in parentheses may hold spaces; the fields after it start with the third.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 22 && fields >> field; ++number) {
    }
    unsigned long long ticks = 0;
    const std::optional<long> boot = bootTime();
    if (!(fields >> ticks) || !boot)
        return std::nullopt;
    return *boot + static_cast<long>(ticks / static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK)));
}

bool ownerHasEnded(int pid, const struct stat& entry)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    const std::optional<long> started = processStart(pid);
    return started && *started > entry.st_mtim.tv_sec + clockSlackSeconds;
}

} // namespace

void sweepLeftovers(const fs::path& folder)
{
    std::error_code error;
    const fs::path listed = folder.empty() ? fs::path(".") : folder;
    for (fs::directory_iterator entry(listed, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<int> owner = temporaryName::owner(entry->path().filename().string());
        struct stat info {};
        if (!owner || ::lstat(entry->path().c_str(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        if (ownerHasEnded(*owner, info)) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
        }
    }
}

void sweepTemporaryFolder()
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (!error)
        sweepLeftovers(folder);
}

} // namespace zoetra
