#pragma once

// The process ids that programs behind a process keeper see (`$$`, `$!`) are
// those of the keeper's own process id namespace, where the system gives one;
// a test reads /proc of its own. The programs name their namespace in a file
// (`namingPidNamespace`), and the test turns their ids into its own
// (`pidSeenHere`).

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace zoetra::test {

/// A shell command that writes the process id namespace it runs in into `file`.
inline std::string namingPidNamespace(const std::filesystem::path& file)
{
    return "readlink /proc/self/ns/pid > '" + file.string() + "'; ";
}

/// The namespace named in `file`; empty before it was.
inline std::string pidNamespaceNamedIn(const std::filesystem::path& file)
{
    std::ifstream named(file);
    std::string name;
    std::getline(named, name);
    return name;
}

/// Whether `name` is a namespace other than this process's.
inline bool isOtherPidNamespace(const std::string& name)
{
    return !name.empty() && name != std::filesystem::read_symlink("/proc/self/ns/pid").string();
}

/// The id this process knows a process by that the processes of namespace
/// `name` know by `pid`: `pid` itself in this process's namespace (or an
/// unnamed one), 0 when no such process runs.
inline pid_t pidSeenHere(const std::string& name, pid_t pid)
{
    if (!isOtherPidNamespace(name))
        return pid;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "ns" / "pid", error).string() != name)
            continue;
        std::ifstream status(entry.path() / "status");
        // "NSpid:" lists the ids from this namespace's down to the process's own, the last.
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("NSpid:") && std::stoi(line.substr(line.find_last_of(" \t") + 1)) == pid)
                return std::stoi(entry.path().filename().string());
    }
    return 0;
}

} // namespace zoetra::test
