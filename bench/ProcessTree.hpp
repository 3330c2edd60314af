#pragma once

// The live processes as /proc lists them, and what the benchmarks add up over
// one process and everything under it: CPU time and proportional memory.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zoetra::bench {

struct ProcessEntry {
    int parent = 0;
    /// User and system time in clock ticks, its own and that of its waited-for children.
    long long ticks = 0;
};

/// Every live process by pid, read from /proc/<pid>/stat.
inline std::map<int, ProcessEntry> liveProcesses()
{
    std::map<int, ProcessEntry> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
            continue;
        // Fields after the command's closing parenthesis: state, ppid, … utime (14), stime, cutime, cstime.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> values;
        for (std::string value; fields >> value && values.size() < 15;)
            values.push_back(value);
        if (values.size() < 15)
            continue;
        processes[std::stoi(name)] = {std::stoi(values[1]), std::stoll(values[11]) + std::stoll(values[12]) +
                                                                std::stoll(values[13]) + std::stoll(values[14])};
    }
    return processes;
}

/// `root` and every process under it.
inline std::set<int> treeOf(int root, const std::map<int, ProcessEntry>& processes)
{
    std::set<int> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, entry] : processes)
            if (tree.contains(entry.parent) && tree.insert(pid).second)
                grew = true;
    }
    return tree;
}

/// The proportional set size of the processes `pids`, in MiB.
inline double pssMiB(const std::set<int>& pids)
{
    long long kib = 0;
    for (const int pid : pids) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.starts_with("Pss:"))
                kib += std::stoll(line.substr(4));
    }
    return double(kib) / 1024;
}

} // namespace zoetra::bench
