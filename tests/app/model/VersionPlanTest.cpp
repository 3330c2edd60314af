#include "app/model/VersionPlan.hpp"
#include "kit/core/history/HistoryTexts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using Texts = std::vector<std::string>;
using Versions = std::vector<VersionPlan::Version>;

std::string joined(const std::string& title, const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += " " + item;
    return items.empty() ? "" : " | " + title + text;
}

/// A version as "source message @ scope | leaves <scene scopes> | out <files> | in <files> | only | bytes <files>".
std::string described(const VersionPlan::Version& version)
{
    const WorkInProgress& work = version.work;
    std::vector<std::string> bytes;
    for (const auto& [file, content] : work.contents)
        bytes.push_back(file + "=" + content);
    return std::string(sourceText(version.source)) + " " + version.message + " @ " + version.scope.value_or("-") +
           joined("leaves", work.scopes) + joined("out", work.files) + joined("in", work.takenIn) +
           (work.onlyTakenIn ? " | only" : "") + joined("bytes", bytes);
}

Texts described(const Versions& versions)
{
    Texts texts;
    for (const VersionPlan::Version& version : versions)
        texts.push_back(described(version));
    return texts;
}

const std::string several = historytexts::severalAuthors;

TEST(VersionPlan, eachChangeGoesToTheVersionOfWhoeverMadeIt)
{
    struct Case {
        const char* name;
        std::map<std::string, VersionPlan::PendingEdit> pending;
        ChangeAuthors::Authors authors;
        std::set<std::string> busy;
        std::function<Versions(const VersionPlan&)> ask;
        Texts expected;
    };
    const std::map<std::string, std::string> labels{{"scene:intro", "Animate intro"}, {"scene:outro", "Animate outro"},
                                                    {"project", "Tidy up"}};
    const Case cases[] = {
        {"a person's edits while turns run: the edits in, as the person left them, the turns' work out",
         {{"scenes/intro/scene.json", {"moved", "moved, then the agent's"}}, {"timeline.json", {"hid", "hid"}}},
         {{"scenes/intro/Motion.tsx", {"scene:intro"}}, {"components/Badge.tsx", {"scene:outro"}}},
         {"scene:intro", "scene:outro"},
         [](const VersionPlan& plan) { return Versions{plan.personsEdits({{"scene:intro", "Moved"}, {"project", "Hid"}})}; },
         {"user Hid, Moved @ - | leaves scene:intro scene:outro | out components/Badge.tsx scenes/intro/Motion.tsx"
          " | in scenes/intro/scene.json timeline.json | bytes scenes/intro/scene.json=moved"}},
        {"one scope's edits are a version of that scope",
         {{"scenes/intro/scene.json", {std::nullopt, std::nullopt}}}, {}, {},
         [](const VersionPlan& plan) { return Versions{plan.personsEdits({{"scene:intro", "Moved"}})}; },
         {"user Moved @ scene:intro | in scenes/intro/scene.json"}},
        {"the \"Edits\" before a turn take in what that turn's own scope wrote, not another running turn's",
         {},
         {{"scenes/intro/Motion.tsx", {"scene:intro"}}, {"components/Badge.tsx", {"scene:outro"}}},
         {"scene:intro", "scene:outro"},
         [](const VersionPlan& plan) { return Versions{plan.otherEdits("scene:intro")}; },
         {"user Edits @ - | leaves scene:outro | out components/Badge.tsx | in scenes/intro/Motion.tsx"}},
        {"a turn's version takes its own files; what it shares with another turn goes first, as a version of its own",
         {{"scenes/intro/scene.json", {"moved", "moved"}}},
         {{"scenes/intro/Motion.tsx", {"scene:intro"}},
          {"components/Title.tsx", {"scene:intro", "scene:outro"}},
          {"components/Badge.tsx", {"scene:outro"}}},
         {"scene:intro", "scene:outro"},
         [](const VersionPlan& plan) { return plan.afterTurn("scene:intro", "Animate intro"); },
         {"agent " + several + "components/Title.tsx @ - | in components/Title.tsx | only",
          "agent Animate intro @ scene:intro | leaves scene:outro | out components/Badge.tsx components/Title.tsx"
          " scenes/intro/scene.json | in scenes/intro/Motion.tsx"}},
        {"what an ended turn's programs wrote is that turn's, after it; what several ended turns wrote is of none",
         {{"notes.md", {"typed", "typed"}}},
         {{"out.txt", {"scene:intro"}},
          {"log.txt", {"scene:intro", "project"}},
          {"notes.md", {"scene:intro"}},
          {"components/Badge.tsx", {"scene:outro"}},
          {"components/Title.tsx", {"scene:intro", "scene:outro"}}},
         {"scene:outro"},
         [](const VersionPlan& plan) { return plan.lateWork(); },
         {"agent After the turn: Animate intro @ scene:intro | in out.txt | only",
          "agent " + several + "log.txt @ - | in log.txt | only"}},
        {"no ended turn's work: no version", {}, {{"components/Badge.tsx", {"scene:outro"}}}, {"scene:outro"},
         [](const VersionPlan& plan) { return plan.lateWork(); }, {}},
        {"a person's version leaves out what an ended turn's programs wrote",
         {}, {{"out.txt", {"scene:intro"}}}, {},
         [](const VersionPlan& plan) { return Versions{plan.otherEdits("project")}; },
         {"user Edits @ - | out out.txt"}},
        {"before a person's edit of a running turn's file: the turn's files so far, the file as the turn left it",
         {{"timeline.json", {"hid", "hid"}}},
         {{"scenes/intro/scene.json", {"scene:intro"}}, {"scenes/intro/Motion.tsx", {"scene:intro"}},
          {"timeline.json", {"scene:intro"}}, {"components/Badge.tsx", {"scene:outro"}}},
         {"scene:intro", "scene:outro"},
         [](const VersionPlan& plan) { return Versions{*plan.turnSoFar("scenes/intro/scene.json", "agent's")}; },
         {"agent Animate intro @ scene:intro | in scenes/intro/Motion.tsx scenes/intro/scene.json | only"
          " | bytes scenes/intro/scene.json=agent's"}},
        {"before a person's edit of an ended turn's file: that turn's work after it",
         {}, {{"out.txt", {"scene:intro"}}}, {},
         [](const VersionPlan& plan) { return Versions{*plan.turnSoFar("out.txt", "x")}; },
         {"agent After the turn: Animate intro @ scene:intro | in out.txt | only | bytes out.txt=x"}},
        {"before a person's edit of a file two turns wrote: nothing",
         {}, {{"components/Title.tsx", {"scene:intro", "scene:outro"}}}, {"scene:intro", "scene:outro"},
         [](const VersionPlan& plan) {
             const std::optional<VersionPlan::Version> soFar = plan.turnSoFar("components/Title.tsx", "x");
             return soFar ? Versions{*soFar} : Versions{};
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VersionPlan plan{c.pending, c.authors, c.busy, labels};
        EXPECT_EQ(described(c.ask(plan)), c.expected);
    }
}

} // namespace
} // namespace zoetra
