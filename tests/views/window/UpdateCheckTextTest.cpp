#include "app/views/window/UpdateCheckText.hpp"

#include <gtest/gtest.h>

#include <map>

namespace zoetra {
namespace {

TEST(UpdateCheckText, eachOutcomeSaysWhatTheUserCanDo)
{
    using Outcome = UpdateCheck::Outcome;
    const std::pair<UpdateCheck, const char*> cases[] = {
        {{.outcome = Outcome::upToDate, .installedVersion = "1.2.0"}, "Reelcraft 1.2.0 is up to date."},
        {{.outcome = Outcome::available, .installedVersion = "1.2.0", .availableVersion = "1.3.0"},
         "Reelcraft 1.3.0 is available (you have 1.2.0). Install it with your system's software updates."},
        {{.outcome = Outcome::notPackaged},
         "This copy of Reelcraft wasn't installed from a package, so the system's package service doesn't update it. "
         "Get a newer version where this one came from."},
        {{.outcome = Outcome::noPackageService},
         "Updates can't be checked here: the system's package service (PackageKit) isn't available. Update Reelcraft "
         "with your package manager, for example with \"sudo apt update && sudo apt upgrade\"."},
        {{.outcome = Outcome::failed, .details = "Cannot refresh cache whilst offline"},
         "Updates couldn't be checked. The package service said: Cannot refresh cache whilst offline"},
    };
    for (const auto& [check, text] : cases)
        EXPECT_EQ(updateCheckText::sentence(check).toStdString(), text);
}

TEST(UpdateCheckText, theStoreIsGnomeSoftwareElseDiscoverOnItsUpdatesPage)
{
    using Store = updateCheckText::Store;
    const std::pair<std::map<QString, QString>, std::optional<Store>> cases[] = {
        {{{"gnome-software", "/usr/bin/gnome-software"}, {"plasma-discover", "/usr/bin/plasma-discover"}},
         Store{"/usr/bin/gnome-software", {"--mode=updates"}}},
        {{{"plasma-discover", "/usr/bin/plasma-discover"}}, Store{"/usr/bin/plasma-discover", {"--mode", "update"}}},
        {{}, std::nullopt},
    };
    for (const auto& [installed, store] : cases) {
        const auto found = updateCheckText::softwareStore([&installed](const QString& name) {
            const auto at = installed.find(name);
            return at == installed.end() ? QString() : at->second;
        });
        EXPECT_EQ(found, store) << installed.size();
    }
}

} // namespace
} // namespace zoetra
