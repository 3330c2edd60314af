#include "kit/web/RendererProcesses.hpp"

#include <cerrno>
#include <charconv>
#include <filesystem>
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

/// The process group in /proc/<pid>/stat: the fifth field, the third after the
/// command name, which is in parentheses and may hold spaces and parentheses.
std::optional<std::int64_t> processGroup(const std::string& stat)
{
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    std::int64_t parent = 0;
    std::int64_t group = 0;
    if (!(fields >> state >> parent >> group))
        return std::nullopt;
    return group;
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
    std::istringstream fields(fileText("/proc/" + std::to_string(pid) + "/statm"));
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

std::vector<std::int64_t> inGroup(std::int64_t group)
{
    std::vector<std::int64_t> renderers;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (auto entries = std::filesystem::directory_iterator("/proc", error); !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        std::int64_t pid = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (failure != std::errc() || end != name.data() + name.size())
            continue;
        if (processGroup(fileText(entry.path() / "stat")) != group)
            continue;
        if (isRenderer(fileText(entry.path() / "cmdline")))
            renderers.push_back(pid);
    }
    return renderers;
}

std::vector<std::int64_t> GroupRenderers::operator()()
{
    const bool due = ++calls_ % rescanEvery_ == 0;
    if (due || found_.empty())
        found_ = inGroup(group_);
    return found_;
}

} // namespace zoetra::rendererProcesses
