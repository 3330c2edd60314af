#include "app/tools/RendersFolder.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RendersFolder, namesItsRendersAndTurnMarksByTheirTimes)
{
    EXPECT_EQ(rendersFolder::of("/p/Sample"), fs::path("/p/Sample/.zoetra/renders"));
    EXPECT_EQ(rendersFolder::renderName("render_frame-0", 1765987654321), "render_frame-0-1765987654321.png");
    EXPECT_EQ(rendersFolder::turnMarkName(1765987650000), ".turn-1765987650000");
}

// The renders of the last three ended turns and of every running turn stay,
// with whatever was saved between them; older renders and marks go, other
// names never.
TEST(RendersFolder, keepsTheRendersOfTheLastFewTurnsAndOfEveryRunningTurn)
{
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::set<std::int64_t> running;
        std::vector<std::string> stale;
    };
    const std::vector<std::string> others{"notes.txt", "render.png", "x-12a.png", "-5.png", ".turn-", ".turn-1x", "a-5.jpg"};
    const auto with = [&others](std::vector<std::string> entries) {
        entries.insert(entries.end(), others.begin(), others.end());
        return entries;
    };
    const Case cases[] = {
        {"fewer turns than kept", with({".turn-10", ".turn-20", "a-5.png", "a-15.png"}), {}, {}},
        {"three ended turns: what came before the oldest goes",
         with({".turn-10", ".turn-20", ".turn-30", "a-5.png", "render_frame-0-9.png", "a-10.png", "a-25.png"}),
         {},
         {"a-5.png", "render_frame-0-9.png"}},
        {"four ended turns: the oldest turn's renders and mark go",
         with({".turn-10", ".turn-20", ".turn-30", ".turn-40", "a-15.png", "a-20.png", "a-45.png"}),
         {},
         {".turn-10", "a-15.png"}},
        {"a running turn older than the kept ones keeps everything since it began",
         with({".turn-10", ".turn-15", ".turn-20", ".turn-30", ".turn-40", "a-12.png", "a-16.png", "a-35.png"}),
         {15},
         {".turn-10", "a-12.png"}},
        {"running turns do not count as ended ones",
         with({".turn-10", ".turn-20", ".turn-30", ".turn-40", "a-5.png", "a-15.png"}),
         {30, 40},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sorted(rendersFolder::stale(c.entries, c.running)), sorted(c.stale));
    }
}

TEST(RendersFolder, prunesTheFolderAndMarksTurnsInIt)
{
    test::TemporaryFolder project;
    const fs::path folder = rendersFolder::of(project.path());
    rendersFolder::prune(folder, {});
    EXPECT_FALSE(fs::exists(folder)) << "a missing folder stays missing";

    for (const std::int64_t began : {10, 20, 30, 40})
        rendersFolder::markTurn(folder, began);
    for (const char* name : {"a-15.png", "a-25.png", "notes.txt"})
        test::writeFile(folder / name, "x");
    fs::create_directory(folder / "a-1.png"); // not a render, though named like one
    rendersFolder::prune(folder, {});
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(sorted(left), sorted({".turn-20", ".turn-30", ".turn-40", "a-1.png", "a-25.png", "notes.txt"}));
}

} // namespace
} // namespace zoetra
