#pragma once

#include "app/model/EditHistory.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zoetra::test {

/// An edit history on virtual time whose projects get fake version
/// histories, kept in `made` in the order the projects were opened. The scope
/// on screen is `scopeOnScreen` and no turn runs. A test's rig derives from
/// it, so that `timers`, `made` and `history` are the rig's own names.
struct HistoryOverFakes {
    explicit HistoryOverFakes(std::string scopeOnScreen = "project")
        : history(timers,
                  [this](std::filesystem::path root) {
                      made.push_back(std::make_shared<FakeVersionHistory>(std::move(root)));
                      return made.back();
                  },
                  authors,
                  EditHistory::Sources{[scope = std::move(scopeOnScreen)] { return scope; },
                                       [] { return std::set<std::string>{}; }})
    {
    }

    std::shared_ptr<VirtualTimerSource> timers = std::make_shared<VirtualTimerSource>();
    std::vector<std::shared_ptr<FakeVersionHistory>> made;
    /// No turn runs: no evidence of who wrote what.
    ChangeAuthors authors{[] { return std::optional<std::filesystem::path>(); }};
    EditHistory history;
};

} // namespace zoetra::test
