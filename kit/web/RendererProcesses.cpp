#include "kit/web/RendererProcesses.hpp"

#include <cerrno>
#include <charconv>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace zoetra::rendererProcesses {
namespace {

/// The text of a file of /proc; what could be read of it when its process
/// ends while it is read (empty when it is gone).
std::string fileText(const std::filesystem::path& file)
{
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return text;
}

std::filesystem::path processFolder(std::int64_t pid) { return "/proc/" + std::to_string(pid); }

/// The children of process `pid`: those of each of its threads, since a
/// process may start its children from any thread (Chromium's browser starts
/// some from a launcher thread).
std::vector<std::int64_t> childrenOf(std::int64_t pid)
{
    std::vector<std::int64_t> children;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (auto threads = std::filesystem::directory_iterator(processFolder(pid) / "task", error); !error && threads != end;
         threads.increment(error)) {
        std::istringstream listed(fileText(threads->path() / "children"));
        for (std::int64_t child = 0; listed >> child;)
            children.push_back(child);
    }
    return children;
}

bool isRenderer(const std::string& commandLine)
{
    // The arguments are separated by NUL characters, or by spaces where the
    // process wrote its title over them, as Chromium's renderers do.
    constexpr std::string_view flag = "--type=renderer";
    for (std::size_t start = 0; start < commandLine.size();) {
        const std::size_t end = std::min(commandLine.find_first_of(std::string_view("\0 ", 2), start), commandLine.size());
        if (std::string_view(commandLine).substr(start, end - start) == flag)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<Memory> memoryOf(std::int64_t pid)
{
    // statm: total, resident, shared, text, library and data (with stack) size, in pages.
    std::istringstream fields(fileText(processFolder(pid) / "statm"));
    std::int64_t size = 0;
    std::int64_t resident = 0;
    std::int64_t shared = 0;
    std::int64_t text = 0;
    std::int64_t library = 0;
    std::int64_t data = 0;
    if (!(fields >> size >> resident >> shared >> text >> library >> data))
        return std::nullopt;
    const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    return Memory{resident * page, data * page};
}

std::vector<std::int64_t> under(std::int64_t root)
{
    std::vector<std::int64_t> renderers;
    if (root <= 0)
        return renderers;
    // A number seen twice (given to a new process while the tree was read) is read once.
    std::set<std::int64_t> seen{root};
    std::deque<std::int64_t> unread{root};
    while (!unread.empty()) {
        const std::int64_t pid = unread.front();
        unread.pop_front();
        for (const std::int64_t child : childrenOf(pid)) {
            if (!seen.insert(child).second)
                continue;
            if (isRenderer(fileText(processFolder(child) / "cmdline")))
                renderers.push_back(child);
            else
                unread.push_back(child);
        }
    }
    return renderers;
}

} // namespace zoetra::rendererProcesses
