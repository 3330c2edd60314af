#include "kit/core/chat/ToolLabel.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

struct LabelCase {
    const char* toolText;
    const char* phrase;
};

void expectPhrases(std::initializer_list<LabelCase> cases)
{
    for (const LabelCase& c : cases)
        EXPECT_EQ(ToolLabel::describe(c.toolText), c.phrase) << c.toolText;
}

TEST(ToolLabel, namesEveryKnownToolInPlainWords)
{
    expectPhrases({
        {"Edit · scenes/intro/Title.tsx", "Updated the scene"},
        {"MultiEdit · scenes/intro/Title.tsx", "Updated the scene"},
        {"Write · scenes/outro/scene.json", "Updated the scene"},
        {"NotebookEdit · a.ipynb", "Updated the scene"},
        {"Read · timeline.json", "Looked at the project"},
        {"Glob · **/*.tsx", "Looked at the project"},
        {"Grep · Title", "Looked at the project"},
        {"LS · scenes", "Looked at the project"},
        {"mcp__zoetra__render_frame · intro 1.5", "Checked a frame"},
        {"mcp__zoetra__render_strip · intro", "Watched the animation"},
        {"mcp__zoetra__validate · intro", "Checked the scene plays"},
        {"mcp__zoetra__seam_check · intro", "Checked the cut to the next scene"},
        {"mcp__zoetra__get_timing", "Checked the timing"},
        {"TodoWrite · 3 items", "Planned the next steps"},
        {"ToolSearch · select:Read", "Planned the next steps"},
        {"Skill · frontend", "Planned the next steps"},
        {"mcp__zoetra__export · intro", "Used a connected tool"},
        {"mcp__figma__get_file · brand", "Used a connected tool"},
    });
}

TEST(ToolLabel, readsTheDetailWhereItSaysMore)
{
    expectPhrases({
        {"WebFetch · https://www.example.com/brand — the palette", "Looked up example.com"},
        {"WebFetch · url=\"https://docs.example.org/guide\"", "Looked up docs.example.org"},
        {"WebFetch · the brand guide", "Looked something up online"},
        {"WebFetch", "Looked something up online"},
        {"WebSearch · kinetic typography", "Searched the web for “kinetic typography”"},
        {"WebSearch · ", "Searched the web"},
        {"WebSearch", "Searched the web"},
        {"Task · explore the scene folders", "Explore the scene folders"},
        {"Agent · élan for the outro", "Élan for the outro"},
        {"Task · Already capitalised", "Already capitalised"},
        {"Task", "Worked on a sub-task"},
        {"Agent · ", "Worked on a sub-task"},
        // Only the first " · " separates the name from its detail.
        {"Task · plan · then build", "Plan · then build"},
    });
}

TEST(ToolLabel, describesShellCommandsByWhatTheyDo)
{
    expectPhrases({
        {"Bash · ls -la scenes", "Looked at the project"},
        {"Bash · ls", "Looked at the project"},
        // A command without paths, pipes or chains reads as itself.
        {"Bash · make", "Make"},
        {"Bash · npm run build", "Npm run build"},
        {"Bash · cat notes.md", "Cat notes.md"},
        {"Bash · cd scenes && make", "Ran a step on your computer"},
        {"Bash · cat scenes/intro/Title.tsx", "Looked at the project"},
        {"Bash · grep -rn Title scenes | head", "Looked at the project"},
        {"Bash · curl -O https://www.example.com/logo.svg", "Downloaded from example.com"},
        {"Bash · wget -q http://cdn.example.net/font.woff2", "Downloaded from cdn.example.net"},
        {"Bash · cd assets && curl -O $LOGO_URL", "Downloaded a file"},
        {"Bash · sed -i 's/Hello/Hi/' scenes/intro/Title.tsx", "Updated the scene"},
        {"Bash · python3 -c \"open('a.txt', 'w').write('x')\"", "Updated the scene"},
        {"Bash · mkdir -p scenes/outro", "Organised the project files"},
        {"Bash · cp scenes/a/Title.tsx scenes/b/", "Organised the project files"},
        {"Bash · mv Old.tsx parts/New.tsx", "Organised the project files"},
        {"Bash · python render.py", "Ran a step on your computer"},
        {"Bash · npx tsc --noEmit; echo done", "Ran a step on your computer"},
        {"Bash · ", "Ran a step on your computer"},
        {"Bash", "Ran a step on your computer"},
    });
}

TEST(ToolLabel, findsTheHostOfTheFirstWebAddressAsWritten)
{
    expectPhrases({
        {"WebFetch · https://ada:secret@www.example.com:8443/x", "Looked up example.com"},
        {"WebFetch · http://localhost:3000", "Looked up localhost"},
        {"WebFetch · http://[::1]:8080/status", "Looked up ::1"},
        {"WebFetch · https://www.Example.COM?q=1", "Looked up Example.COM"},
        {"WebFetch · https://WWW.example.com", "Looked up WWW.example.com"},
        {"WebFetch · (see https://example.com/a) and https://other.org", "Looked up example.com"},
        {"WebFetch · <https://example.com>", "Looked up example.com"},
        {"WebFetch · https://bücher.example/", "Looked up bücher.example"},
        // An address begins only where a character of the address follows "://".
        {"WebFetch · https:// then https://second.org", "Looked up second.org"},
        // The first address decides, even when it has no host.
        {"WebFetch · https:///path then https://second.org", "Looked something up online"},
        {"WebFetch · https://example.com:http/x", "Looked something up online"},
        {"WebFetch · https://exa{mple}.com", "Looked something up online"},
        {"WebFetch · https://ada@", "Looked something up online"},
        {"WebFetch · HTTPS://example.com", "Looked something up online"},
        {"WebFetch · ftp://example.com", "Looked something up online"},
    });
}

TEST(ToolLabel, aVeryLongAddressStillGivesItsHost)
{
    const std::string text = "Bash · curl https://example.com/" + std::string(200'000, 'a');
    EXPECT_EQ(ToolLabel::describe(text), "Downloaded from example.com");
}

TEST(ToolLabel, showsOtherTextsByTheirNameAlone)
{
    expectPhrases({
        {"Notebook · cells", "Notebook"},
        {"edit · lower-case names are other tools", "edit"},
        {"", ""},
        // Narration counted as a step comes back whole.
        {"Now I'll check the seam between the scenes.", "Now I'll check the seam between the scenes."},
    });
}

} // namespace
} // namespace zoetra
