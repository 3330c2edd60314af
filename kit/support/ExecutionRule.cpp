/*
 * Builds a Landlock rule set under which executing is forbidden except for the listed paths.
 * `allowing` creates the set and passes each path to `allowWithLoaders`, which adds it and then
 * follows the interpreter or loader that `loaderOf` reads from the file's first line or program
 * headers. The returned `ExecutionRule` owns the set's descriptor and closes it when destroyed.
 * Building the set restricts nothing in this process; it takes effect only where it is applied.
 */
#include "kit/support/ExecutionRule.hpp"

#include <linux/landlock.h>

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <algorithm>
#include <optional>
#include <string_view>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

int landlockVersion()
{
    // The kernel is asked once and the answer kept for the life of the process; an error, as on a
    // kernel without Landlock, counts as version 0.
    static const int version = [] {
        const long answer = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        return answer < 0 ? 0 : static_cast<int>(answer);
    }();
    return version;
}

/// Reads exactly `size` bytes at `offset`; false when the file is shorter.
bool readAt(int file, void* into, std::size_t size, off_t offset)
{
    return ::pread(file, into, size, offset) == static_cast<ssize_t>(size);
}

/// The interpreter a script names on its first line ("#!/bin/sh -e": /bin/sh).
std::optional<fs::path> scriptInterpreterOf(int file)
{
    char line[256] = {};
    const ssize_t count = ::pread(file, line, sizeof line - 1, 0);
    if (count < 3 || line[0] != '#' || line[1] != '!')
        return std::nullopt;
    std::string_view rest(line + 2, static_cast<std::size_t>(count) - 2);
    // The clamp covers a line with nothing but blanks, where the search returns `npos`. For "#!
    // /bin/sh -e" the rest starts as " /bin/sh -e", loses its leading blank and is then cut at the
    // next one, leaving "/bin/sh".
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    rest = rest.substr(0, rest.find_first_of(" \t\n"));
    if (rest.empty())
        return std::nullopt;
    return fs::path(rest);
}

/// The loader a 64-bit ELF program names (its PT_INTERP), or the interpreter
/// of a script, when it names one.
std::optional<fs::path> loaderOf(const fs::path& program)
{
    const int file = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::optional<fs::path> loader = scriptInterpreterOf(file);
    Elf64_Ehdr header{};
    if (!loader && readAt(file, &header, sizeof header, 0) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0
        && header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr)) {
        for (int index = 0; index < header.e_phnum && !loader; ++index) {
            Elf64_Phdr segment{};
            // With the table at offset 64 and entries of 56 bytes, entry 2 lies at 64 + 2 * 56 =
            // 176.
            const auto at = static_cast<off_t>(header.e_phoff + static_cast<std::uint64_t>(index) * sizeof segment);
            if (!readAt(file, &segment, sizeof segment, at) || segment.p_type != PT_INTERP)
                continue;
            std::string path(segment.p_filesz, '\0');
            if (segment.p_filesz > 0 && segment.p_filesz < 4096
                && readAt(file, path.data(), path.size(), static_cast<off_t>(segment.p_offset)))
                loader = fs::path(path.c_str());
            break;
        }
    }
    ::close(file);
    return loader;
}

/// Lets `ruleset` execute `path` (a file, or every file below a folder).
void allowExecuting(int ruleset, const fs::path& path)
{
    landlock_path_beneath_attr rule{};
    rule.allowed_access = LANDLOCK_ACCESS_FS_EXECUTE;
    // `O_PATH` is enough to name the file in a rule and needs no read permission on it.
    rule.parent_fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (rule.parent_fd < 0)
        return;
    ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    ::close(rule.parent_fd);
}

/// Lets `ruleset` execute `program`, and what it starts through: its loader,
/// or a script's interpreter with that one's loader.
void allowWithLoaders(int ruleset, const fs::path& program, int depth = 0)
{
    allowExecuting(ruleset, program);
    std::error_code ignored;
    // A script can use all three levels: itself at 0, its interpreter at 1 and that one's loader
    // at 2, where the search stops, so a file that names itself cannot recurse without end. A
    // folder gets its rule alone; the loaders of programs inside it are not looked up.
    if (depth < 2 && fs::is_regular_file(program, ignored)) {
        if (const std::optional<fs::path> loader = loaderOf(program))
            allowWithLoaders(ruleset, *loader, depth + 1);
    }
}

} // namespace

bool ExecutionRule::isEnforced()
{
    return landlockVersion() >= 1;
}

ExecutionRule ExecutionRule::allowing(const std::vector<fs::path>& programs)
{
    if (!isEnforced())
        return {};
    landlock_ruleset_attr handled{};
    handled.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE;
    const auto ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0));
    if (ruleset < 0)
        return {};
    for (const fs::path& program : programs)
        allowWithLoaders(ruleset, program);
    return ExecutionRule(ruleset);
}

ExecutionRule::~ExecutionRule()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

ExecutionRule::ExecutionRule(ExecutionRule&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

ExecutionRule& ExecutionRule::operator=(ExecutionRule&& other) noexcept
{
    // Without this check a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

} // namespace zoetra
