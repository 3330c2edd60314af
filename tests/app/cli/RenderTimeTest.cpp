#include "app/cli/RenderTime.hpp"
#include "app/cli/UsageError.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(RenderTime, takesAWholeFiniteNumberOfAtLeastZero)
{
    const std::pair<const char*, double> usable[] = {{"0", 0}, {"1.5", 1.5}, {"2e1", 20}, {"-0", 0}, {"0.0333", 0.0333}};
    for (const auto& [text, seconds] : usable)
        EXPECT_EQ(RenderTime::parse(text), seconds) << text;

    const std::pair<const char*, const char*> refused[] = {
        {"abc", "--render: \"abc\" is not a time in seconds (a number such as 1.5)"},
        {"", "--render: \"\" is not a time in seconds (a number such as 1.5)"},
        {"2,5", "--render: \"2,5\" is not a time in seconds (a number such as 1.5)"},
        {"1.5s", "--render: \"1.5s\" is not a time in seconds (a number such as 1.5)"},
        {"nan", "--render: \"nan\" is not a time in seconds (a number such as 1.5)"},
        {"inf", "--render: \"inf\" is not a time in seconds (a number such as 1.5)"},
        {"1e999", "--render: \"1e999\" is not a time in seconds (a number such as 1.5)"},
        {"-1", "--render: the time -1 lies before the scene's start"},
    };
    for (const auto& [text, message] : refused) {
        try {
            RenderTime::parse(text);
            ADD_FAILURE() << text << " was taken";
        } catch (const UsageError& error) {
            EXPECT_EQ(error.description(), message);
        }
    }
}

TEST(RenderTime, warnsOfATimeAtOrPastTheScenesEnd)
{
    struct Case {
        double seconds;
        double duration;
        std::optional<std::string> warning;
    };
    const Case cases[] = {
        {0, 2, std::nullopt},
        {1.999, 2, std::nullopt},
        {2, 2, "warning: 2s lies past the end of scene \"intro\", which lasts 2s"},
        {5, 2.0333333, "warning: 5s lies past the end of scene \"intro\", which lasts 2.033s"},
        {0, 0, "warning: 0s lies past the end of scene \"intro\", which lasts 0s"},
        {1e306, 2, "warning: 1e+306s lies past the end of scene \"intro\", which lasts 2s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderTime::pastEndWarning("intro", c.seconds, c.duration), c.warning) << c.seconds;
}

} // namespace
} // namespace zoetra
