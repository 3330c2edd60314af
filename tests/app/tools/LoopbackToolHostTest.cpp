// The tool host over its real loopback server, with frame renderers over
// scripted pages and a stand-in for the in-project command.
#include "app/model/OpenProject.hpp"
#include "app/tools/LoopbackToolHost.hpp"

#include "testing/Files.hpp"
#include "testing/LoopbackRequest.hpp"
#include "testing/ModelRig.hpp"
#include "testing/ProjectFixture.hpp"
#include "testing/RunTask.hpp"
#include "testing/ScriptedRenderers.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <QDateTime>

#include <algorithm>
#include <regex>
#include <sys/stat.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Masks off the file-type bits, so a regular file with mode 0600 yields exactly 0600. If stat
// fails, the zeroed struct makes this return 0, which matches none of the modes expected below.
unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

/// Runs with the process's umask set to `mask`, restoring it afterwards.
class Umask {
public:
    // The single umask call sets the new mask and returns the old one to keep. The mask belongs to
    // the whole process, so files written by any thread during this object's life are affected.
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Each test gets its own project, command file, model and host. Members are built in the order
// declared and destroyed in reverse: the command path needs the resources folder, and the host
// needs both the renderers and the command path, so moving them breaks construction.
class LoopbackToolHostTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the host already holds the command's path when the file
    // appears there. The content only has to be recognisable when an installed copy is compared
    // with it.
    LoopbackToolHostTest() { writeFile(command, "#!/bin/sh\necho the in-project command\n"); }

    // Opens the project in the model before handing the model's context to the host. It can also
    // follow an earlier start with another model, as two tests below do.
    void startWithProject()
    {
        rig.model().openProject().reload(project.root());
        test::runTask(host.start(rig.model().toolContext()));
    }

    // Reads the port and token at the time of the call, so the host must have been started; until
    // then the port is 0.
    test::LoopbackAnswer post(const QString& path, const std::string& json)
    {
        return test::postToLoopback(host.port(), path, QByteArray::fromStdString(json), host.token());
    }

    // Lengths are in milliseconds: the thumbnail test relies on "intro" lasting 4 s.
    test::ProjectFixture project{{{"intro", 4000, "[]", ""}, {"outro", 2000, "[]", ""}}};
    test::TemporaryFolder resources;
    const fs::path command = resources.path() / "zoetra";
    test::ModelRig rig;
    test::ScriptedRenderers renderers;
    LoopbackToolHost host{renderers.factory(), command};
};

TEST_F(LoopbackToolHostTest, offersNothingAndWritesNothingBeforeItStarts)
{
    // The token exists from construction and has the form of an upper-case version 4 UUID: the
    // fixed 4 is the version digit and [89AB] carries the variant bits.
    EXPECT_TRUE(std::regex_match(host.token(), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << host.token();
    EXPECT_EQ(host.port(), 0);
    EXPECT_FALSE(host.tooling(SessionScope::project()));
    const fs::path empty = resources.path() / "project";
    fs::create_directory(empty);
    host.install(empty);
    EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(LoopbackToolHostTest, aSecondStartKeepsTheServerAndReadsTheNewModel)
{
    // This second rig has no project open, which separates "server running" from "project
    // available": calls are answered, but with status 400.
    test::ModelRig withoutProject;
    test::runTask(host.start(withoutProject.model().toolContext()));
    const std::uint16_t port = host.port();
    ASSERT_NE(port, 0);
    // The health endpoint answers even with an empty token, unlike the tool calls here, which go
    // out with the host's own.
    EXPECT_EQ(test::postToLoopback(port, "/health", {}, "").body, "ok");
    const test::LoopbackAnswer before = post("/cli/get_timing", R"({"scene":"intro"})");
    EXPECT_EQ(before.status, 400);
    EXPECT_EQ(before.body, "No project is open in Reelcraft");

    startWithProject();
    // Addresses already handed out or written by install contain the port, so a second start must
    // keep it and change only the model that calls read.
    EXPECT_EQ(host.port(), port);
    const test::LoopbackAnswer after = post("/cli/get_timing", R"({"scene":"intro"})");
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(JSONValue::decode(after.body.toStdString())["sceneId"], JSONValue("intro"));
}

TEST_F(LoopbackToolHostTest, toolingPointsAgentsAtTheirScopesEndpoint)
{
    startWithProject();
    const std::string server = "http://127.0.0.1:" + std::to_string(host.port());
    struct Case {
        SessionScope scope;
        std::string address;
    };
    // The last scene ID holds characters with a meaning of their own in a URL. Unescaped, "&"
    // would end the scope parameter, "#" would cut off the rest and "+" could be read as a space.
    // The colon after "scene" stays as it is.
    const Case cases[] = {
        {SessionScope::project(), server + "/mcp?scope=project"},
        {SessionScope::scene("outro"), server + "/mcp?scope=scene:outro"},
        {SessionScope::scene("a b&c=d+e#f"), server + "/mcp?scope=scene:a%20b%26c%3Dd%2Be%23f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<AgentTooling> tooling = host.tooling(c.scope);
        ASSERT_TRUE(tooling);
        EXPECT_EQ(*tooling, AgentTooling("zoetra", c.address, host.token(), ".zoetra/bin/zoetra", "approve"));
    }

    // The scene scope reaches the tools: a call naming no scene is about the scope's.
    rig.model().setSelectedSceneID("intro");
    // Cuts the scheme, host and port off the URL, leaving the path with its query, because post
    // adds the host's address itself.
    const QString path = QString::fromStdString(host.tooling(SessionScope::scene("outro"))->mcpURL).mid(int(server.size()));
    const test::LoopbackAnswer answer =
        post(path, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_timing","arguments":{}}})");
    // The answer is JSON inside JSON: the tool's own result is a string in the first content item,
    // so it has to be decoded a second time to reach sceneId.
    const JSONValue text = JSONValue::decode(answer.body.toStdString())["result"]->find("content")->asArray()[0]["text"].value();
    EXPECT_EQ(JSONValue::decode(text.asString())["sceneId"], JSONValue("outro"));
}

TEST_F(LoopbackToolHostTest, installWritesTheServerFileOwnerOnlyAndReplacesTheCommand)
{
    startWithProject();
    const fs::path hidden = project.root() / ".zoetra";
    // Starts from a file others can read, so the test shows that install tightens the mode of an
    // existing file as well as of a new one.
    writeFile(hidden / "server.json", "{}");
    ::chmod((hidden / "server.json").c_str(), 0644);
    // The old command gets mode 0500, without write permission even for its owner, so install has
    // to cope with a command it cannot simply open and overwrite.
    writeFile(hidden / "bin" / "zoetra", "a stale command");
    ::chmod((hidden / "bin" / "zoetra").c_str(), 0500);
    {
        // With a mask of 0 nothing is taken away from the modes of new files, so the 0600 checked
        // below must come from install itself and not from a strict environment.
        const Umask permissive(0);
        host.install(project.root());
    }
    EXPECT_EQ(readFile(hidden / "server.json"),
              R"({"token":")" + host.token() + R"(","url":"http://127.0.0.1:)" + std::to_string(host.port()) + R"("})");
    EXPECT_EQ(modeOf(hidden / "server.json"), 0600u);
    EXPECT_EQ(readFile(hidden / "bin" / "zoetra"), readFile(command));
    EXPECT_EQ(modeOf(hidden / "bin" / "zoetra"), 0755u);
    EXPECT_FALSE(fs::exists(hidden / "renders")) << "the renders folder comes with the first image";

    // A fresh project gets both files too.
    test::ProjectFixture other;
    // The permissive mask was restored at the end of the block above, so this install runs under
    // the process's usual one and must reach the same modes.
    host.install(other.root());
    EXPECT_EQ(modeOf(other.root() / ".zoetra/server.json"), 0600u);
    EXPECT_EQ(modeOf(other.root() / ".zoetra/bin/zoetra"), 0755u);
}

TEST_F(LoopbackToolHostTest, anInstallThatCannotWriteNamesThePath)
{
    startWithProject();
    // A regular file named .zoetra makes it impossible to create the folder of that name, which
    // fails for any user, unlike a permission that root would bypass.
    writeFile(project.root() / ".zoetra", "a file where the folder belongs");
    try {
        host.install(project.root());
        FAIL() << "expected a failure";
    } catch (const Error& error) {
        EXPECT_NE(error.description().find((project.root() / ".zoetra").string()), std::string::npos) << error.description();
    }
}

TEST_F(LoopbackToolHostTest, theCommandsImagesAreSavedInTheInstalledProjectsRendersFolder)
{
    startWithProject();
    // The project is open in the model but was never installed. The render still succeeds with
    // status 200, and only the saving is reported as failed, since the folder for images comes
    // from install. At 30 frames a second, t = 1 is frame 30.
    const test::LoopbackAnswer uninstalled = post("/cli/render_frame", R"({"scene":"intro","t":1})");
    EXPECT_EQ(uninstalled.status, 200);
    EXPECT_EQ(uninstalled.body, "intro at 1.000s (frame 30, 1280\u00D7720)\n(could not save image: No project is open in Reelcraft)");

    host.install(project.root());
    const test::LoopbackAnswer installed = post("/cli/render_frame", R"({"scene":"intro","t":1})");
    EXPECT_EQ(installed.status, 200);
    const QList<QByteArray> lines = installed.body.split('\n');
    ASSERT_EQ(lines.size(), 2) << installed.body.toStdString();
    const fs::path saved = lines[1].toStdString();
    EXPECT_EQ(saved.parent_path(), project.root() / ".zoetra" / "renders");
    // The 13 digits are a time in milliseconds since 1970, the same form that the pruning of old
    // renders is tested with further down.
    EXPECT_TRUE(std::regex_match(saved.filename().string(), std::regex("render_frame-0-[0-9]{13}\\.png"))) << saved;
    EXPECT_EQ(QImage(QString::fromStdString(saved.string())).size(), QSize(1280, 720));
}

TEST_F(LoopbackToolHostTest, aRenderThatEndsAfterAnotherProjectOpenedIsSavedWithItsOwnProject)
{
    startWithProject();
    host.install(project.root());
    // The gate stops the capture midway, so the switch to another project is certain to fall
    // between the start of the render and the saving of its image.
    renderers.record->gate = std::make_shared<test::CaptureGate>();
    // The request is sent by hand because the test must go on while the reply is still pending.
    // The manager is declared before the reply and therefore outlives it.
    QNetworkAccessManager network;
    // A proxy configured on the machine must not get between the test and the loopback address.
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/cli/render_frame").arg(host.port())));
    request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(host.token()));
    const std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray(R"({"scene":"intro","t":1})")));
    // Only once the capture waits at the gate is the render known to have begun with the first
    // project; switching earlier would test something else.
    ASSERT_TRUE(test::waitUntil([&] { return renderers.record->gate->waiting() == 1; }));

    test::ProjectFixture other{{{"intro", 4000, "[]", ""}}};
    // Both the installed project and the model's open project change, so neither can be what
    // decides where the pending image goes.
    host.install(other.root());
    rig.model().openProject().reload(other.root());
    renderers.record->gate->open();
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));

    const QList<QByteArray> lines = reply->readAll().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(fs::path(lines[1].toStdString()).parent_path(), project.root() / ".zoetra" / "renders");
    EXPECT_FALSE(fs::exists(other.root() / ".zoetra" / "renders")) << "nothing of the first project lands in the second";
}

TEST_F(LoopbackToolHostTest, thumbnailsCaptureTheirShareOfTheSceneWithoutBuilding)
{
    const Project loaded = Project::load(project.root());
    struct Case {
        double at;
        double captured;
    };
    // The position is a share of the 4 s scene: 0.55 gives 2.2 s. A share of 1.5 is held to the
    // last frame, 4 - 1/30 s, since the scene's very end lies past it. Negative shares and NaN
    // fall back to 0.
    const Case cases[] = {{0.55, 2.2}, {1.5, 4 - 1.0 / 30}, {-1, 0}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Only the captures are cleared between cases. The list of renderers made keeps growing,
        // so the single entry checked after the loop proves that one renderer served all four.
        renderers.record->captures.clear();
        const std::optional<QImage> thumbnail = test::runTask(host.thumbnail(loaded, "intro", c.at, 320));
        ASSERT_TRUE(thumbnail);
        // The width asked for sets the scale: 320 of 1280 is a quarter, and a quarter of 720 is
        // 180.
        EXPECT_EQ(thumbnail->size(), QSize(320, 180));
        ASSERT_EQ(renderers.record->captures.size(), 1u);
        EXPECT_NEAR(renderers.record->captures[0], c.captured, 1e-12);
    }
    EXPECT_TRUE(renderers.record->builds.empty());
    EXPECT_EQ(renderers.record->renderersMade, std::vector<QSize>{QSize(1280, 720)});

    EXPECT_FALSE(test::runTask(host.thumbnail(loaded, "nope", 0.5, 320)));
    // 2.2 s is the moment that 0.55 of the scene maps to, so exactly this capture fails.
    renderers.record->failAt = {2.2};
    EXPECT_FALSE(test::runTask(host.thumbnail(loaded, "intro", 0.55, 320))) << "a failed capture yields none";
}

TEST_F(LoopbackToolHostTest, aTurnStartsTheRendererOfTheOpenProjectOnly)
{
    host.holdForTurn(project.root());
    EXPECT_FALSE(fs::exists(project.root() / ".zoetra")) << "nothing is marked before the start";
    test::ModelRig withoutProject;
    test::runTask(host.start(withoutProject.model().toolContext()));
    host.holdForTurn(project.root());
    // Lets any work posted by the calls above run first; otherwise the empty list could just mean
    // that nothing had had its chance yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderers.record->renderersMade.empty()) << "nothing to start before the start or without a project";

    startWithProject();
    // The Hold must be kept in a variable: the turn lasts as long as it does, and a discarded one
    // ends at once.
    const Hold turn = host.holdForTurn(project.root());
    ASSERT_TRUE(test::waitUntil([&] { return !renderers.record->renderersMade.empty(); }));
    EXPECT_EQ(renderers.record->renderersMade, std::vector<QSize>{QSize(1280, 720)});
    const Project loaded = Project::load(project.root());
    EXPECT_TRUE(test::runTask(host.thumbnail(loaded, "intro", 0.5, 320)));
    EXPECT_EQ(renderers.record->renderersMade.size(), 1u) << "the next render found it started";
}

/// Writes the entries of a renders folder as earlier turns left them: a mark
/// for each turn at each of `turns` (milliseconds since 1970) and a render
/// `seconds` after each.
void writeEarlierTurns(const fs::path& folder, const std::vector<std::int64_t>& turns)
{
    // Each turn's render is stamped one second after its mark, so it falls between that mark and
    // the next when turns lie further apart than that.
    for (const std::int64_t began : turns) {
        writeFile(folder / (".turn-" + std::to_string(began)), "");
        writeFile(folder / ("render_frame-0-" + std::to_string(began + 1000) + ".png"), "png");
    }
}

std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no particular order, so they are sorted to compare
    // with a sorted list.
    std::sort(names.begin(), names.end());
    return names;
}

// A project's renders folder keeps the renders of its last three turns and of
// every turn still running; older ones go when the project is installed and
// when one of its turns ends, and other files stay.
TEST_F(LoopbackToolHostTest, theRendersFolderKeepsTheRendersOfTheLastFewTurnsAndOfRunningOnes)
{
    startWithProject();
    const fs::path renders = project.root() / ".zoetra" / "renders";
    // 86,400,000 ms is one day. The four earlier turns lie a minute apart and long before now, so
    // turns begun during the test are the newest.
    const std::int64_t dayAgo = QDateTime::currentMSecsSinceEpoch() - 86'400'000;
    const std::vector<std::int64_t> earlier{dayAgo, dayAgo + 60'000, dayAgo + 120'000, dayAgo + 180'000};
    writeEarlierTurns(renders, earlier);
    writeFile(renders / "notes.txt", "mine");
    const auto render = [&](std::int64_t turn) { return "render_frame-0-" + std::to_string(turn + 1000) + ".png"; };
    const auto mark = [&](std::int64_t turn) { return ".turn-" + std::to_string(turn); };

    host.install(project.root());
    // Of four earlier turns the oldest loses both its mark and its render. The notes file belongs
    // to no turn and stays.
    std::vector<std::string> expected{mark(earlier[1]), mark(earlier[2]), mark(earlier[3]), "notes.txt",
                                      render(earlier[1]), render(earlier[2]), render(earlier[3])};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(renders), expected) << "opening keeps the last three turns' renders";

    // Held in an optional so that the test can end this turn at a chosen point with reset.
    std::optional<Hold> running = host.holdForTurn(project.root());
    const test::LoopbackAnswer answer = post("/cli/render_frame", R"({"scene":"intro","t":1})");
    const QList<QByteArray> lines = answer.body.split('\n');
    ASSERT_EQ(lines.size(), 2) << answer.body.toStdString();
    const std::string ownRender = fs::path(lines[1].toStdString()).filename().string();
    // The discarded Hold ends its turn within this statement, which prunes the folder. The last
    // three ended turns are now earlier[2], earlier[3] and this one, so earlier[1] goes, while the
    // running turn is kept in addition.
    host.holdForTurn(project.root()); // a turn of another scene, begun and ended meanwhile
    const std::vector<std::string> afterOther = entriesOf(renders);
    EXPECT_TRUE(std::count(afterOther.begin(), afterOther.end(), ownRender)) << "the running turn's render stays";
    EXPECT_FALSE(std::count(afterOther.begin(), afterOther.end(), render(earlier[1])))
        << "the turn before the last three ended ones goes";
    EXPECT_TRUE(std::count(afterOther.begin(), afterOther.end(), render(earlier[2])));

    // The long turn now counts among the ended ones. The last three are earlier[3], this turn and
    // the short one, so earlier[2] goes and three marks remain.
    running.reset();
    const std::vector<std::string> afterAll = entriesOf(renders);
    EXPECT_EQ(std::count_if(afterAll.begin(), afterAll.end(), [](const std::string& name) { return name.starts_with(".turn-"); }),
              3);
    EXPECT_TRUE(std::count(afterAll.begin(), afterAll.end(), ownRender)) << "its turn is among the last three";
    EXPECT_TRUE(std::count(afterAll.begin(), afterAll.end(), render(earlier[3])));
    EXPECT_FALSE(std::count(afterAll.begin(), afterAll.end(), render(earlier[2])));
    EXPECT_TRUE(std::count(afterAll.begin(), afterAll.end(), "notes.txt"));
}

TEST_F(LoopbackToolHostTest, anUnknownSceneQueuesNoThumbnail)
{
    const Project loaded = Project::load(project.root());
    EXPECT_FALSE(test::runTask(host.thumbnail(loaded, "nope", 0.5, 320)));
    // No renderer had been made before in this test, so the empty list shows that an unknown scene
    // is turned away before it costs a renderer start.
    EXPECT_TRUE(renderers.record->renderersMade.empty());
}

} // namespace
} // namespace zoetra
