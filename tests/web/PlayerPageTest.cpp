// The player page and scene runtime in the real headless Chromium: fixture
// scenes are bundled by the scene builder, then loaded and drawn through the
// page protocol.
#include "kit/core/text/Uuid.hpp"
#include "kit/web/WebPageError.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include "testing/FfmpegCommand.hpp"
#include "testing/Files.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/OutsideProbe.hpp"
#include "testing/Player.hpp"
#include "testing/SceneBundle.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// Layer types of the fixture scene.
const char* const sceneSource = R"TSX(
import { defineLayer, useLayer, delayRender, continueRender } from "@zoetra/runtime";
import { useEffect } from "react";

export const Block = defineLayer({
  params: [
    { key: "size", kind: "number", default: 40, min: 1, max: 400 },
    { key: "color", kind: "color", default: "#ffffff" },
    { key: "look", kind: "enum", options: ["solid", "outline"], default: "solid", group: "Look" },
  ],
  component: ({ size, color }) => <div style={{ width: size, height: size, background: color }} />,
});

// Moves on the layer's own clock and turns with a CSS animation.
export const Mover = defineLayer({
  fill: true,
  component: () => {
    const { time } = useLayer();
    return (
      <div style={{ position: "absolute", left: 20 + time * 40, top: 40, width: 30, height: 30,
                    background: "#00ff00", animation: "turn 1s linear infinite" }}>
        <style>{"@keyframes turn { to { transform: rotate(360deg) } }"}</style>
      </div>
    );
  },
});

export const Broken = defineLayer({
  component: () => { throw new Error("the layer broke"); },
});

export const Held = defineLayer({
  params: [{ key: "label", kind: "string" }, { key: "release", kind: "number" }],
  component: ({ label, release }) => {
    useEffect(() => {
      const hold = delayRender(label, { timeoutMs: 300 });
      if (release >= 0) setTimeout(() => continueRender(hold), release);
    }, []);
    return null;
  },
});
)TSX";

// Layer types of the still-frame scene: what a page may or may not show
// unchanged from one capture to the next.
const char* const stillsSource = R"TSX(
import { defineLayer, useLayer } from "@zoetra/runtime";
import { useEffect, useLayoutEffect, useRef } from "react";

// Slides for its first second, then stands still.
export const Landing = defineLayer({
  component: () => {
    const { time } = useLayer();
    return <div style={{ width: 40, height: 40, background: "#ff0000", marginLeft: Math.min(time, 1) * 100 }} />;
  },
});

const grow = "@keyframes grow { from { width: 10px } to { width: 90px } }";

export const Grows = defineLayer({
  params: [{ key: "repeat", kind: "string", default: "1" }],
  component: ({ repeat }) => (
    <div style={{ height: 20, background: "#00ff00", animation: `grow 1s linear ${repeat} forwards` }}>
      <style>{grow}</style>
    </div>
  ),
});

// Draws the same picture on every drawing of the frame.
export const Painted = defineLayer({
  component: () => {
    const canvas = useRef(null);
    useLayoutEffect(() => {
      const context = canvas.current.getContext("2d");
      context.fillStyle = "#0000ff";
      context.fillRect(0, 0, 40, 40);
    });
    return <canvas ref={canvas} width={40} height={40} />;
  },
});

// Moves by its own clock: a requestAnimationFrame or a timer loop.
export const Looping = defineLayer({
  params: [{ key: "by", kind: "string", default: "frame" }],
  component: ({ by }) => {
    const box = useRef(null);
    useEffect(() => {
      let turn = 0;
      let handle = 0;
      const step = () => {
        turn += 1;
        box.current.style.width = `${10 + (turn % 50)}px`;
        if (by === "frame") handle = requestAnimationFrame(step);
      };
      if (by === "frame") handle = requestAnimationFrame(step);
      else handle = setInterval(step, 5);
      return () => (by === "frame" ? cancelAnimationFrame(handle) : clearInterval(handle));
    }, [by]);
    return <div ref={box} style={{ width: 10, height: 20, background: "#ffffff" }} />;
  },
});

export const Film = defineLayer({
  component: () => <video width={40} height={40} muted />,
});
)TSX";

// Builds a layer as the page expects it, with defaults that put it at the centre of the 320 by 180
// frame, unscaled, opaque and in view from 0 to 4 seconds. The id doubles as the name.
QJsonObject layer(const QString& id, const QString& type, QJsonObject fields = {})
{
    QJsonObject resolved{{"id", id}, {"name", id}, {"type", type}, {"props", QJsonObject{}},
                         {"x", 160}, {"y", 90}, {"scale", 1}, {"rotation", 0}, {"opacity", 1},
                         {"in", 0}, {"out", 4}, {"hidden", false}, {"locked", false}, {"global", false}};
    // Given fields replace the defaults key by key at the top level. A "props" entry therefore
    // replaces the whole props object and is not merged into it.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        resolved[it.key()] = it.value();
    return resolved;
}

// The size equals that of the player opened by the tests, so layer positions can be read directly
// as pixel positions in a captured frame. The default duration matches the default end of a
// layer's window.
QJsonObject sceneTiming(const QString& id, const QString& background, const QJsonArray& layers, double duration = 4)
{
    return QJsonObject{{"sceneId", id}, {"start", 0}, {"duration", duration}, {"fps", 30},
                       {"width", 320}, {"height", 180}, {"background", background},
                       {"cues", QJsonObject{}}, {"cueEasings", QJsonObject{}}, {"layers", layers},
                       {"beats", QJsonArray{}}, {"downbeats", QJsonArray{}}};
}

// The page scripts take a timing or payload as JSON text and not as an object, so these are
// serialised before they are passed as arguments.
QString text(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A browser keeps an imported module under its full address. The fresh UUID in the query makes
// each address new, so a load evaluates the module again instead of getting the earlier instance.
QString moduleUrl(const std::string& id)
{
    return QString::fromStdString("/build/" + id + ".mjs?v=" + makeUuidString());
}

// Gives the largest difference in a single channel, so a tolerance of 2 bounds every channel at
// once. For (127, 0, 128) against (128, 0, 127) the result is 1, not the sum 2.
int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

// Keeps one project folder for the whole suite, because bundling the scenes and making the images
// need to happen just once. The player belongs to a single test, so messages and page state do not
// carry over from one test to the next. Tests must treat the folder as read-only, since later
// tests load from the same files.
class PlayerPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        project = new test::TemporaryFolder;
        test::writeFile(project->path() / "scenes/fixture/Layers.tsx", sceneSource);
        // An empty answer means that the bundle was built; otherwise the comparison prints the
        // returned text. The source has to be written first.
        ASSERT_EQ(test::bundleScene(project->path(), "fixture"), "");
        test::writeFile(project->path() / "scenes/stills/Stills.tsx", stillsSource);
        ASSERT_EQ(test::bundleScene(project->path(), "stills"), "");
        QImage still(8, 8, QImage::Format_RGB32);
        still.fill(Qt::magenta);
        // QImage::save does not create missing folders, and the ffmpeg output below goes to the
        // same place.
        std::filesystem::create_directories(project->path() / "assets");
        ASSERT_TRUE(still.save(QString::fromStdString((project->path() / "assets/still.png").string())));
        // Ten frames a second for one second give a file of several differing frames, which is
        // what makes it an animated image for the still-frame test.
        ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=16x16:rate=10:duration=1",
                                     QString::fromStdString((project->path() / "assets/moving.gif").string())}));
        // Written straight into the build folder, without the bundler, so that importing it throws
        // before it can export anything.
        test::writeFile(project->path() / ".zoetra/build/broken-module.mjs", "throw new Error('module top level failed');\n");
    }
    static void TearDownTestSuite()
    {
        delete project;
        project = nullptr;
    }

    // Opens a new player on the shared project and drops any earlier one. Tests that read pixels
    // need the capture; those that only exchange messages or run scripts pass false.
    void openPlayer(bool capture = true)
    {
        player = std::make_unique<test::Player>(project->path(), QSize(320, 180), capture);
    }

    QJsonObject waitFor(const QString& type) { return player->waitFor(type); }
    QList<QJsonObject> messagesOf(const QString& type) const { return player->messagesOf(type); }
    // The default argument is evaluated at every call, so two loads without an explicit module get
    // two different addresses. Tests that pass their own module address choose its query
    // themselves.
    void load(const QJsonObject& timing, const QString& module = moduleUrl("fixture")) { player->load(module, text(timing)); }
    QJsonArray seekAndWait(double t) { return player->seekAndWait(t); }
    QImage frameAt(double t) { return player->frameAt(t); }
    QJsonValue run(const QString& script, const WebPage::Arguments& arguments = {}) { return player->run(script, arguments); }

    static test::TemporaryFolder* project;
    // Destroyed with the fixture object after each test, and so before TearDownTestSuite deletes
    // the folder it was opened on.
    std::unique_ptr<test::Player> player;
};

test::TemporaryFolder* PlayerPageTest::project = nullptr;

TEST_F(PlayerPageTest, announcesReadyOnceThenTheLayerTypesOfEachLoadedScene)
{
    openPlayer();
    // The message is already there when openPlayer returns, and no layer types are announced until
    // a scene has been loaded.
    EXPECT_EQ(messagesOf("ready").size(), 1);
    EXPECT_TRUE(messagesOf("layerTypes").isEmpty());

    // The scene has no layers, so the types reported below come from what the module exports and
    // not from what the timing uses.
    load(sceneTiming("fixture", "#000000", {}));
    const QJsonObject types = waitFor("layerTypes").value("types").toObject();
    EXPECT_EQ(types.value("Block").toObject(),
              (QJsonObject{{"fill", false},
                           {"params", QJsonArray{
                                QJsonObject{{"key", "size"}, {"kind", "number"}, {"default", 40}, {"min", 1}, {"max", 400}},
                                QJsonObject{{"key", "color"}, {"kind", "color"}, {"default", "#ffffff"}},
                                QJsonObject{{"key", "look"}, {"kind", "enum"}, {"options", QJsonArray{"solid", "outline"}},
                                            {"default", "solid"}, {"group", "Look"}}}}}));
    EXPECT_TRUE(types.value("Mover").toObject().value("fill").toBool());

    // The built-in types, with the parameters the editor's own layers use.
    const auto keyKinds = [&](const QString& type) {
        // Flattens the parameters to "key:kind" strings in their announced order, such as
        // "width:number". Keeping the order lets startsWith check which parameter comes first. An
        // unknown type gives an empty list, which fails the checks below.
        QStringList pairs;
        for (const QJsonValue& param : types.value(type).toObject().value("params").toArray())
            pairs << param["key"].toString() + ":" + param["kind"].toString();
        return pairs;
    };
    EXPECT_TRUE(keyKinds("Text").startsWith("text:string"));
    EXPECT_TRUE(keyKinds("Image").contains("src:asset"));
    EXPECT_TRUE(keyKinds("Image").contains("width:number"));
    for (const char* param : {"shape:enum", "width:number", "height:number"})
        EXPECT_TRUE(keyKinds("Shape").contains(param)) << param;
    // The options are found by key because the position of the parameter is not fixed here. The
    // loop alone would pass if "shape" were absent; the "shape:enum" check above covers that case.
    for (const QJsonValue& param : types.value("Shape").toObject().value("params").toArray()) {
        if (param["key"] == "shape") {
            EXPECT_EQ(param["options"].toArray(), (QJsonArray{"rectangle", "ellipse"}));
        }
    }
}

TEST_F(PlayerPageTest, layersAppearInTheirWindowsWithTheirPositionOpacityAndScale)
{
    openPlayer();
    const QJsonArray layers{
        layer("half", "Block", {{"x", 80}, {"y", 60}, {"opacity", 0.5}, {"in", 1}, {"out", 2}}),
        layer("big", "Block", {{"x", 240}, {"y", 120}, {"scale", 2}, {"in", 0}, {"out", 3}}),
        layer("hidden", "Block", {{"x", 20}, {"y", 160}, {"hidden", true}}),
    };
    load(sceneTiming("fixture", "#000000", layers));

    const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128);
    struct Expectation {
        double t;
        QColor half;
        QColor big;
    };
    // The four times fall before, inside and after the window of "half", and the last one after
    // that of "big" too. They stay clear of the window edges, so the test says nothing about
    // whether an edge itself is included.
    for (const Expectation& at : {Expectation{0.5, black, white}, Expectation{1.5, grey, white},
                                  Expectation{2.5, black, white}, Expectation{3.5, black, black}}) {
        SCOPED_TRACE(at.t);
        const QImage frame = frameAt(at.t);
        // White at half opacity over black is 127.5 in each channel, which may round either way,
        // hence the tolerance.
        EXPECT_LE(channelDistance(frame.pixelColor(80, 60), at.half), 2);
        // Centred on (80, 60), the block covers 60 to 100 across and 40 to 80 down. So (99, 79)
        // lies just inside its corner and (101, 81) just outside.
        EXPECT_LE(channelDistance(frame.pixelColor(99, 79), at.half), 2) << "a 40-pixel block centred on its position";
        EXPECT_EQ(frame.pixelColor(101, 81), black);
        EXPECT_EQ(frame.pixelColor(240, 120), at.big);
        // At scale 2 the 40-pixel block is 80 wide and covers 200 to 280 across and 80 to 160
        // down. That puts (278, 158) inside and x = 282 outside.
        EXPECT_EQ(frame.pixelColor(278, 158), at.big) << "scaled twice about its position";
        EXPECT_EQ(frame.pixelColor(282, 120), black);
        EXPECT_EQ(frame.pixelColor(20, 160), black) << "a hidden layer is never drawn";
    }
}

TEST_F(PlayerPageTest, aTimeShowsTheSamePixelsHoweverItIsReached)
{
    openPlayer();
    load(sceneTiming("fixture", "#101010", {layer("mover", "Mover", {{"in", 0.5}})}));
    const QImage first = frameAt(1.3);
    // Going to a later time in between means that 1.3 s is reached once forwards and once
    // backwards. State left over from the later drawing would show up as a difference in the
    // second picture.
    const QImage elsewhere = frameAt(2.7);
    const QImage again = frameAt(1.3);
    EXPECT_EQ(first, again);
    // Without this check two blank frames would satisfy the equality above.
    EXPECT_NE(first, elsewhere);
    // At 0.8 s of its own clock the square has moved 32 pixels and turned 288°.
    EXPECT_EQ(first.pixelColor(67, 55), QColor(0, 255, 0));
    // The square started out covering 20 to 50 across. It now lies at 52 to 82 with its centre at
    // (67, 55), and its corners reach about 21 pixels from there at any angle, so x = 30 is
    // background again, #101010.
    EXPECT_EQ(first.pixelColor(30, 55), QColor(16, 16, 16));
}

TEST_F(PlayerPageTest, aSceneReachesNothingOutsideItsProjectEvenWhenThePageMayGoOutside)
{
    for (const bool outsideRequests : {false, true}) {
        // A page that may go outside leaves the player's own policy alone to hold.
        SCOPED_TRACE(outsideRequests ? "the player's policy alone" : "a contained player");
        test::FixtureSite site;
        // If this page were ever framed and its script ran, it would leave a mark on the player's
        // window, which is checked below. That catches a frame that loads even if the probe's own
        // answer misses it.
        site.page("/frame", "<script>parent.outsideFrameRan = true</script>");
        player = std::make_unique<test::Player>(project->path(), QSize(320, 180), false, outsideRequests);
        load(sceneTiming("fixture", "#000000", {layer("block", "Block", {{"x", 160}, {"y", 90}})}));
        // The probe runs inside the player page once a scene is loaded, and gets the address of
        // the local site as its target.
        EXPECT_EQ(run(test::outsideProbe, {{"site", QString::fromStdString(site.address())}}), false)
            << "a frame's script ran";
        EXPECT_EQ(run("return window.outsideFrameRan === undefined"), true);
        // The paths are collected rather than counted, so that a failure prints which requests got
        // through. They are read after the probe has finished.
        std::vector<std::string> reached;
        for (const HTTPRequest& request : site.requests)
            reached.push_back(request.path);
        EXPECT_EQ(reached, std::vector<std::string>{});
        // The blocked attempts must not harm the scene: it still seeks, with no render hold
        // pending and no error reported.
        EXPECT_EQ(seekAndWait(1), QJsonArray{});
        EXPECT_TRUE(messagesOf("error").isEmpty()) << text(messagesOf("error").value(0)).toStdString();
    }
}

TEST_F(PlayerPageTest, reportsRuntimeErrorsFromRenderingLoadingAndUnknownTypes)
{
    openPlayer();
    // The layer throws whenever it is rendered, but its window is 1 to 2 s. The seek to 0.5 s
    // therefore shows that loading alone does not render it, and the seek to 1.5 s provokes the
    // error.
    load(sceneTiming("fixture", "#000000", {layer("b", "Broken", {{"in", 1}, {"out", 2}})}));
    seekAndWait(0.5);
    EXPECT_TRUE(messagesOf("error").isEmpty());
    seekAndWait(1.5);
    const QJsonObject error = waitFor("error");
    EXPECT_EQ(error.value("message").toString(), "Layer \"b\" (Broken): the layer broke");
    // The stack names the place in the scene's source, not in the built module.
    const std::string source = sceneSource;
    // Counts the line breaks before the throw and adds one, so the expected line follows the
    // source text when layers are added above it. The raw string begins with a line break, which
    // is also in the written file, so the numbers agree. The search takes the first "throw new
    // Error", so another one placed earlier would shift the result.
    const auto line = std::count(source.begin(), source.begin() + source.find("throw new Error"), '\n') + 1;
    EXPECT_TRUE(error.value("stack").toString().contains(QStringLiteral("(scenes/fixture/Layers.tsx:%1:").arg(line)))
        << error.value("stack").toString().toStdString();

    // Clearing the list keeps the error from the previous step from being taken for the one
    // expected next.
    player->messages.clear();
    // A failed load shows up twice: the script call throws, and the page also sends an error
    // message. Both are checked, here for a module that is found but throws while it is evaluated,
    // and below for one that does not exist.
    EXPECT_THROW(load(sceneTiming("fixture", "#000000", {}), "/build/broken-module.mjs?v=1"), ScriptError);
    EXPECT_TRUE(waitFor("error").value("message").toString().endsWith("module top level failed"));

    player->messages.clear();
    EXPECT_THROW(load(sceneTiming("fixture", "#000000", {}), "/build/missing.mjs?v=1"), ScriptError);
    EXPECT_TRUE(waitFor("error").value("message").toString().startsWith("Could not load the scene module /build/missing.mjs"));

    player->messages.clear();
    // An unknown type does not make the load throw; the error arrives as a message. The list of
    // known types is in alphabetical order and mixes the four exported by the fixture scene with
    // the built-in Image, Shape and Text.
    load(sceneTiming("fixture", "#000000", {layer("odd", "NoSuchType")}));
    seekAndWait(1);
    EXPECT_TRUE(waitFor("error").value("message").toString().startsWith(
        "Layer \"odd\" has the unknown type \"NoSuchType\". Known types: Block, Broken, Held, Image, Mover, Shape, Text."));
}

TEST_F(PlayerPageTest, renderHoldsAreWaitedForAndReportedByLabelWhenTheyRunOut)
{
    openPlayer();
    // The release is in milliseconds after the layer's effect has run. A negative value means that
    // the layer never releases its hold, which leaves the 300 ms limit to end it.
    const auto heldScene = [](const QString& label, int release) {
        return sceneTiming("fixture", "#000000",
                           {layer("held", "Held", {{"props", QJsonObject{{"label", label}, {"release", release}}}})});
    };
    // A hold's time limit runs from when it was taken, here while the scene loads.
    QElapsedTimer clock;
    clock.start();
    load(heldScene("quick data", 100));
    // An empty answer means that no hold is left. The release after 100 ms comes well before the
    // 300 ms limit, so the label is not reported.
    EXPECT_EQ(seekAndWait(0.5), QJsonArray{});
    // The clock was started before the load and the hold is taken after it, so the elapsed time
    // can be longer than the hold but not shorter if the page really waited.
    EXPECT_GE(clock.elapsed(), 100) << "the page waited for the hold";

    clock.restart();
    load(heldScene("lost data", -1));
    // The seek still returns once the limit has passed, and names the hold by its label instead of
    // failing.
    EXPECT_EQ(seekAndWait(0.5), QJsonArray{"lost data"});
    EXPECT_GE(clock.elapsed(), 300) << "the page waited the hold's time limit";
    EXPECT_EQ(seekAndWait(1), QJsonArray{"lost data"}) << "a hold that ran out stays pending";
}

TEST_F(PlayerPageTest, wholeVideoShowsTransitionsBetweenScenesUnderTheWholeVideoLayers)
{
    openPlayer();
    const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
    struct Case {
        const char* type;
        QColor left;   // at (40, 90), half-way through the transition
        QColor right;  // at (280, 90)
    };
    // Half-way through, a crossfade mixes red and blue evenly over the whole frame. A wipe has
    // uncovered the new scene from the left, and a push has moved it in from the right. For the
    // last two the border is at x = 160, far from both sample points.
    for (const Case& transition : {Case{"crossfade", QColor(127, 0, 128), QColor(127, 0, 128)},
                                   Case{"wipe", blue, red}, Case{"push", red, blue}}) {
        SCOPED_TRACE(transition.type);
        // The second scene starts at 1.5 s while the first runs until 2 s, so they overlap for
        // exactly the 0.5 s of the transition. The video ends at 1.5 + 2 = 3.5 s, which is where
        // the logo layer ends as well.
        const QJsonArray entries{
            QJsonObject{{"module", moduleUrl("fixture")}, {"timing", text(sceneTiming("fixture", "#ff0000", {}, 2))},
                        {"start", 0}, {"transitionIn", QJsonValue()}},
            QJsonObject{{"module", moduleUrl("fixture")}, {"timing", text(sceneTiming("fixture", "#0000ff", {}, 2))},
                        {"start", 1.5}, {"transitionIn", QJsonObject{{"type", transition.type}, {"duration", 0.5}}}},
        };
        const QJsonObject payload{{"width", 320}, {"height", 180}, {"fps", 30},
                                  {"layers", QJsonArray{layer("logo", "Block", {{"x", 160}, {"y", 20}, {"out", 3.5},
                                                                                 {"global", true}})}}};
        run(PlayerScripts::loadVideo, {{"entries", entries}, {"payload", text(payload)}});

        const QImage before = frameAt(1.0);
        EXPECT_EQ(before.pixelColor(40, 90), red);
        EXPECT_EQ(before.pixelColor(160, 20), white);
        // 1.75 s is the middle of the overlap. The logo must stay pure white here: if it were
        // drawn as part of a scene, the transition would fade or shift it.
        const QImage middle = frameAt(1.75);
        EXPECT_LE(channelDistance(middle.pixelColor(40, 90), transition.left), 2);
        EXPECT_LE(channelDistance(middle.pixelColor(280, 90), transition.right), 2);
        EXPECT_EQ(middle.pixelColor(160, 20), white);
        const QImage after = frameAt(2.5);
        EXPECT_EQ(after.pixelColor(40, 90), blue);
        EXPECT_EQ(after.pixelColor(160, 20), white);
    }
}

TEST_F(PlayerPageTest, reportsTheSelectedLayersBoundsAsFractionsOfTheFrame)
{
    openPlayer(false);
    QJsonArray layers{layer("block", "Block", {{"x", 80}, {"y", 90}}), layer("late", "Block", {{"in", 3}})};
    load(sceneTiming("fixture", "#000000", layers));
    run(PlayerScripts::seek, {{"t", 1}});

    // The messages are cleared before the call, so the answer belongs to this selection and not to
    // an earlier one.
    const auto selectAndWait = [&](const QJsonValue& id) {
        player->messages.clear();
        run(PlayerScripts::select, {{"layer", id}});
        return waitFor("selection");
    };
    const QJsonObject selection = selectAndWait("block");
    EXPECT_EQ(selection.value("layer"), "block");
    const QJsonObject rect = selection.value("rect").toObject();
    // The bounds give the top left corner, not the centre. A 40-pixel block centred on (80, 90)
    // starts at (60, 70), so x is 60 / 320 = 0.1875 and its width is 40 / 320 = 0.125.
    EXPECT_NEAR(rect.value("x").toDouble(), 60.0 / 320, 1e-3);
    EXPECT_NEAR(rect.value("y").toDouble(), 70.0 / 180, 1e-3);
    EXPECT_NEAR(rect.value("width").toDouble(), 40.0 / 320, 1e-3);
    EXPECT_NEAR(rect.value("height").toDouble(), 40.0 / 180, 1e-3);

    // New timing moves the layer: the page reports the new bounds.
    player->messages.clear();
    // The layer keeps its id, and nothing is selected again: the page must hold on to the
    // selection across the new timing. The left edge is now 240 - 20 = 220.
    layers[0] = layer("block", "Block", {{"x", 240}, {"y", 90}});
    run(PlayerScripts::setTiming, {{"timing", text(sceneTiming("fixture", "#000000", layers))}});
    EXPECT_NEAR(waitFor("selection").value("rect")["x"].toDouble(), 220.0 / 320, 1e-3);

    // The layer enters at 3 s and the page stands at 1 s. It can still be selected, and the
    // message names it, but without a rect.
    const QJsonObject offScreen = selectAndWait("late");
    EXPECT_EQ(offScreen.value("layer"), "late");
    EXPECT_FALSE(offScreen.contains("rect")) << "a layer outside its window has no bounds";
}

/// A scene's own layer and a whole-video layer may share an id: the page names
/// each with its list when it reports a selection, its bounds or a click.
TEST_F(PlayerPageTest, layersOfTheSameIdAreToldApartByTheirList)
{
    openPlayer(false);
    // Both layers have the same id and size and differ in position and in the global flag, so the
    // reported x tells which of the two the page picked.
    const QJsonArray layers{layer("mark", "Block", {{"x", 80}, {"y", 90}}),
                            layer("mark", "Block", {{"x", 240}, {"y", 90}, {"global", true}})};
    load(sceneTiming("fixture", "#000000", layers));
    run(PlayerScripts::seek, {{"t", 1}});

    struct Case {
        QJsonValue global;
        double x;
    };
    for (const Case& c : {Case{true, 220.0 / 320}, Case{false, 60.0 / 320}}) {
        SCOPED_TRACE(c.global.toBool() ? "whole video" : "scene");
        player->messages.clear();
        run(PlayerScripts::select, {{"layer", "mark"}, {"global", c.global}});
        const QJsonObject selection = waitFor("selection");
        EXPECT_EQ(selection.value("layer"), "mark");
        EXPECT_EQ(selection.value("global"), c.global);
        EXPECT_NEAR(selection.value("rect")["x"].toDouble(), c.x, 1e-3) << "the bounds of that layer";

        player->messages.clear();
        // Turns the left edge back into the centre in pixels: for the whole-video layer 0.6875 +
        // 0.0625 = 0.75 of 320, which is 240. Mouse events take pixels, while the bounds are
        // fractions.
        const double centre = (c.x + 20.0 / 320) * 320;
        // The events are sent to the document itself and not to a layer's element, so the page has
        // to find the layer from the coordinates. A click is answered by "select" and a double
        // click by "edit".
        run(QStringLiteral("for (const type of ['click', 'dblclick']) document.dispatchEvent("
                           "new MouseEvent(type, { clientX: x, clientY: 90, bubbles: true }))"),
            {{"x", centre}});
        EXPECT_EQ(waitFor("select").value("global"), c.global) << "a click names the layer under it";
        EXPECT_EQ(waitFor("edit").value("global"), c.global);
    }

    player->messages.clear();
    // A null global stands for an id without a list, unlike false, which names the scene's own
    // list.
    run(PlayerScripts::select, {{"layer", "mark"}, {"global", QJsonValue()}});
    const QJsonObject either = waitFor("selection");
    EXPECT_FALSE(either.contains("global")) << "a selection by id alone names no list";
    EXPECT_NEAR(either.value("rect")["x"].toDouble(), 60.0 / 320, 1e-3) << "and shows the first layer of that id";
}

TEST_F(PlayerPageTest, framesThatCannotDifferFromTheLastCaptureAreToldApart)
{
    openPlayer();
    // The answers of seekAndCompare at 0, 0.5, … 2.5 s, then at 2.5 s again
    // after a new load of the same scene: "c" may differ from the last
    // capture, "s" is the same, "?" either (an image still being read).
    struct Case {
        const char* what;
        QJsonObject layer;
        const char* answers;
        /// Whether the page reads the layer's file in the background before it
        /// can call the layer still: the answers wait for that reading.
        bool readFirst = false;
    };
    const QJsonObject stillImage{{"src", "assets/still.png"}, {"width", 40}};
    const QJsonObject movingImage{{"src", "assets/moving.gif"}, {"width", 40}};
    // The expected answers follow the picture where the page can tell. The shape that enters at 1
    // s gives "c" at 0 s, "s" at 0.5 s while the frame is still empty, "c" as it appears and "s"
    // from then on. A canvas counts as changed even when it is redrawn identically, because "c"
    // means no more than that the frame may differ.
    const Case cases[] = {
        {"a text", layer("t", "Text", {{"props", QJsonObject{{"text", "Still"}, {"fontSize", 20}}}}), "csssssc"},
        {"a shape that enters at 1 s", layer("s", "Shape", {{"in", 1}}), "cscsssc"},
        {"a layer that slides for a second", layer("l", "Landing"), "cccsssc"},
        {"a CSS animation that ends and stays", layer("g", "Grows"), "cccsssc"},
        {"a CSS animation without end", layer("g", "Grows", {{"props", QJsonObject{{"repeat", "infinite"}}}}), "ccccccc"},
        {"a canvas drawn on every drawing", layer("p", "Painted"), "ccccccc"},
        {"a requestAnimationFrame loop", layer("r", "Looping"), "ccccccc"},
        {"a timer loop", layer("r", "Looping", {{"props", QJsonObject{{"by", "timer"}}}}), "ccccccc"},
        {"a video element", layer("v", "Film"), "ccccccc"},
        {"a still image", layer("i", "Image", {{"props", stillImage}}), "c????sc", true},
        {"an animated image", layer("i", "Image", {{"props", movingImage}}), "ccccccc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(sceneTiming("stills", "#000000", {c.layer}), moduleUrl("stills"));
        if (c.readFirst) {
            // However slow the machine: the same moment compared again is the
            // same once the page knows the file cannot move. A new load then
            // starts the answers over.
            const auto compared = [&] { return run(PlayerScripts::seekAndCompare, {{"t", 0.0}}).toObject(); };
            // Right after a load there is no capture to compare with, so the first answer must be
            // "changed". This also shows that the wait below starts from the state it is meant to
            // leave.
            ASSERT_TRUE(compared().value("changed").toBool());
            // The time stays at 0, so nothing in the scene moves and the answer can change only
            // when the page has finished reading the file.
            ASSERT_TRUE(test::waitUntil([&] { return !compared().value("changed").toBool(); }, 60s));
            load(sceneTiming("stills", "#000000", {c.layer}), moduleUrl("stills"));
        }
        std::string answers;
        // The negative entry is a marker and not a time: it loads the scene again and then
        // compares at 2.5 s, the moment already seen. The final "c" in every case shows that a
        // load discards the last capture, even when the picture would be equal.
        for (const double t : {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, -1.0}) {
            if (t < 0)
                load(sceneTiming("stills", "#000000", {c.layer}), moduleUrl("stills"));
            const QJsonObject answer = run(PlayerScripts::seekAndCompare, {{"t", t < 0 ? 2.5 : t}}).toObject();
            // No layer here takes a render hold, so a pending entry would mean that the frame was
            // compared before it was complete.
            EXPECT_EQ(answer.value("pending").toArray(), QJsonArray{});
            answers += answer.value("changed").toBool() ? 'c' : 's';
        }
        for (std::size_t i = 0; i < answers.size(); ++i)
            if (c.answers[i] == '?')
                answers[i] = '?';
        EXPECT_EQ(answers, c.answers);
        EXPECT_TRUE(messagesOf("error").isEmpty()) << text(messagesOf("error").value(0)).toStdString();
    }
}


} // namespace
} // namespace zoetra
