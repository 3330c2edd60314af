#pragma once

#include "kit/support/VersionHistory.hpp"
#include "tests/testing/RunTask.hpp"

#include <string>
#include <vector>

namespace zoetra::test {

/// Every version of `history`, oldest first, as "source message @ scope: changed files"
/// ("-" for no scope).
inline std::vector<std::string> versionLines(VersionHistory& history)
{
    const std::vector<Checkpoint> newestFirst = runTask(history.position("project")).versions;
    std::vector<std::string> lines;
    for (auto version = newestFirst.rbegin(); version != newestFirst.rend(); ++version) {
        std::string line = std::string(sourceText(version->source)) + " " + version->message + " @ " +
                           version->scope.value_or("-") + ":";
        for (const std::string& file : runTask(history.changedFiles(version->id)))
            line += " " + file;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace zoetra::test
