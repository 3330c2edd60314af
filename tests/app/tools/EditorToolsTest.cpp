// The six editor tools over the real application model, with frame renderers
// over scripted pages and a scripted build.
#include "app/model/OpenProject.hpp"
#include "app/tools/EditorTools.hpp"
#include "app/tools/ToolHostState.hpp"
#include "kit/core/json/PrettyJSON.hpp"
#include "kit/core/timing/TimingIssue.hpp"

#include "testing/Files.hpp"
#include "testing/ModelRig.hpp"
#include "testing/RunTask.hpp"
#include "testing/ScriptedRenderers.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>

namespace zoetra {
namespace {

using test::writeFile;

// At 30 fps a 2 s scene has frames 0 to 59, and frame 59 starts at 59/30 ≈ 1.967 s. A requested
// time at or past the end of scene a is expected to land here, not at 2.0.
constexpr double lastOfTwoSeconds = 2 - 1.0 / 30;

// One question put to the user, noted by the approve callback that contextOf installs, so that a
// test can check what was asked.
struct Approval {
    std::string tool;
    JSONValue input;
    std::optional<std::string> scope;
};

/// What a tool call answers; a thrown failure becomes its text with the error
/// flag, as the tool server hands it on.
struct Answer {
    std::string text;
    std::vector<QByteArray> images;
    // Set either from the tool's own output or because the call threw, so a test that cares which
    // one happened has to look at the text as well.
    bool isError = false;
};

/// Runs a tool call to its end, noting its answer. The call is made before it
/// is awaited: GCC 12 destroys the temporaries of a co_await expression twice.
QCoro::Task<void> answering(ZoetraTool::Run run, JSONValue arguments, Answer* answer,
                            std::optional<TaskGuard> caller = std::nullopt)
{
    // The tool and its arguments are taken by value and so live in the coroutine's frame across
    // every suspension. The answer is a plain pointer, so the Answer it points to has to outlive
    // the task.
    try {
        // The scope is fixed to scene a. Callers that want another scene name it in the arguments,
        // which win over the scope.
        QCoro::Task<ToolOutput> call = run(std::move(arguments), ToolCallContext{"scene:a", std::move(caller)});
        const ToolOutput output = co_await std::move(call);
        *answer = {output.text, output.images, output.isError};
    } catch (const Error& error) {
        *answer = {error.description(), {}, true};
    }
}

/// A 1920 × 1080 video at 30 fps with the scenes a (2 s), b (4 s) and c (1 s).
class EditorTools : public ::testing::Test {
protected:
    // The project's files have to be on disk before the model reads them, and the tools need a
    // context before the first call, since the state starts without one.
    EditorTools()
    {
        writeTimeline(R"(["a","b","c"])");
        writeScene("a", 2000);
        writeScene("b", 4000);
        writeScene("c", 1000);
        rig.model().openProject().reload(root());
        state->context.emplace(contextOf(rig.model()));
    }

    /// The model's context, with the user's answers to the approve tool played by the test.
    ToolContext contextOf(AppModel& model)
    {
        ToolContext context = model.toolContext();
        // The callback reads userAllows only when it is asked, so a test can change the answer
        // after the context was made. It holds this fixture's pointer, so no context may be used
        // after the fixture is gone.
        context.approve = [this](std::string tool, JSONValue input, std::optional<std::string> scope,
                                 std::optional<TaskGuard>) -> QCoro::Task<bool> {
            // Noted before the answer is given, so a refused request is recorded just like an
            // allowed one.
            approvals.push_back({std::move(tool), std::move(input), std::move(scope)});
            co_return userAllows;
        };
        return context;
    }

    /// Gives the tools a context whose owner is gone, as a call that outlives the application finds it.
    void outliveTheApplication()
    {
        // The owner is destroyed when this function returns, which is after the context naming it
        // has been stored. Later calls therefore find a context that is present but whose owner
        // has gone.
        QObject owner;
        ToolContext context = contextOf(rig.model());
        context.owner = &owner;
        state->context.emplace(std::move(context));
    }

    const std::filesystem::path& root() const { return folder.path(); }
    void writeTimeline(const std::string& scenes)
    {
        // The scenes are spliced in as raw JSON, so the caller passes a whole array such as
        // ["a","b","c"]. Only the file changes here; a test that wants the model to take it over
        // at once reloads the project.
        writeFile(root() / "timeline.json", R"({"version":1,"name":"Tools","fps":30,"width":1920,"height":1080,"scenes":)" +
                                                scenes + R"(,"audio":[]})");
    }
    void writeScene(const std::string& id, int milliseconds, const std::string& layers = "[]")
    {
        // The id names both the folder and the scene inside the file, so the two cannot drift
        // apart. The layers are raw JSON, like the scenes of the timeline.
        writeFile(root() / "scenes" / id / "scene.json", R"({"id":")" + id + R"(","duration":{"ms":)" +
                                                              std::to_string(milliseconds) + R"(},"layers":)" + layers + "}");
    }

    ZoetraTool::Run runOf(const std::string& name)
    {
        // The list is made anew from the current state on each lookup, so a test that replaces the
        // state gets tools working on the new one. The run function is returned as a copy because
        // the list ends with the loop.
        for (const ZoetraTool& tool : editorTools(state))
            if (tool.name == name)
                return tool.run;
        // FAIL would not compile here, since it returns without a value; ADD_FAILURE marks the
        // test as failed and lets the function go on to return an empty tool.
        ADD_FAILURE() << "no tool " << name;
        return {};
    }

    Answer call(const std::string& name, const JSONValue& arguments, std::optional<std::string> scope = "scene:a")
    {
        try {
            // This comes back only when the tool has finished. A test that has to act while a
            // render is under way uses answering instead, or it would wait here for a gate that
            // nobody opens.
            const ToolOutput output = test::runTask(runOf(name)(arguments, ToolCallContext{std::move(scope)}));
            return {output.text, output.images, output.isError};
        } catch (const Error& error) {
            return {error.description(), {}, true};
        }
    }

    // Data that is no PNG gives a null image of size 0 × 0, so the size checks of the callers fail
    // on it without a separate test.
    static QImage decoded(const QByteArray& png)
    {
        QImage image;
        image.loadFromData(png, "PNG");
        return image;
    }

    test::TemporaryFolder folder;
    test::ModelRig rig;
    test::ScriptedRenderers renderers;
    std::vector<Approval> approvals;
    bool userAllows = true;
    // Declared last because it is built from the renderers' factory. It is also destroyed first,
    // so the approve callback it holds goes before the approvals and the model that the callback's
    // context uses.
    std::shared_ptr<ToolHostState> state = std::make_shared<ToolHostState>(renderers.factory());
};

TEST_F(EditorTools, areListedInOrderWithTheirDescriptionsAndSchemas)
{
    const std::vector<ZoetraTool> tools = editorTools(state);
    struct Expected {
        const char* name;
        const char* description;
        const char* schema;
        const char* title;
        bool readOnly;
    };
    // The scene property is the same in each schema that has one, so the table writes SCENE in its
    // place and the loop puts this text in before parsing.
    const std::string scene = R"json("scene":{"description":"Scene id, e.g. 01-title. Defaults to the session's scene.","type":"string"})json";
    const Expected expected[] = {
        {"render_frame", "Render one exact frame of a scene at scene-local time t (seconds) and return it as an image.",
         R"json({"type":"object","required":["t"],"properties":{SCENE,"t":{"type":"number","description":"Scene-local seconds"}}})json",
         "Render frame", true},
        {"render_strip", "Render several frames of a scene into one labelled contact sheet, to judge motion over time.",
         R"json({"type":"object","required":[],"properties":{SCENE,
             "times":{"type":"array","items":{"type":"number"},"description":"Scene-local seconds; defaults to evenly spaced"},
             "count":{"type":"integer","description":"Frames when times is omitted (default 6, max 12)"}}})json",
         "Render contact sheet", true},
        {"validate", "Build the scene, resolve its timing and render its first, middle and last frames. Reports every error found.",
         R"json({"type":"object","required":[],"properties":{SCENE}})json", "Validate scene", true},
        {"get_timing", "Resolved timing for a scene in seconds: duration, cues, layer windows, beats and downbeats.",
         R"json({"type":"object","required":[],"properties":{SCENE}})json", "Get scene timing", true},
        {"seam_check",
         "Compare the last frame of a scene with the first frame of the next one and report how many pixels differ at the cut.",
         R"json({"type":"object","required":[],"properties":{SCENE,
             "next":{"type":"string","description":"Defaults to the following scene in the timeline"}}})json",
         "Check the cut", true},
        {"approve", "Permission prompt handler used by the editor. Do not call directly.",
         R"json({"type":"object","required":["tool_name"],"properties":{"tool_name":{"type":"string"},"input":{"type":"object"}}})json",
         "Ask the user for permission", false},
    };
    // Fatal, because the loop below indexes the tools by the length of the expected table.
    ASSERT_EQ(tools.size(), std::size(expected));
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tools[i].name, expected[i].name);
        EXPECT_EQ(tools[i].description, expected[i].description);
        std::string schema = expected[i].schema;
        // The approve schema has no placeholder and stays as written. The 5 is the length of the
        // word SCENE, and the search is case-sensitive, so the lower-case "scene" in a description
        // is not touched.
        if (const auto at = schema.find("SCENE"); at != std::string::npos)
            schema.replace(at, 5, scene);
        // Both sides are compared as parsed JSON, so the line breaks and indentation inside the
        // raw strings do not count.
        EXPECT_EQ(tools[i].inputSchema, JSONValue::decode(schema));
        EXPECT_EQ(tools[i].title, expected[i].title);
        EXPECT_EQ(tools[i].annotations, JSONValue::object({{"readOnlyHint", expected[i].readOnly},
                                                           {"destructiveHint", false},
                                                           {"openWorldHint", false}}));
    }
}

TEST_F(EditorTools, findTheSceneOfACallFromArgumentScopeAndSelection)
{
    // The order under test is argument, then a scene scope, then the selection. A value of the
    // wrong type is passed over as if absent, while a well-formed but unknown id fails at once and
    // does not fall through to the next source.
    struct Case {
        const char* name;
        JSONValue arguments;
        std::optional<std::string> scope;
        std::optional<std::string> selected;
        std::string result; // a scene id, or the failure's text
    };
    const Case cases[] = {
        {"the argument wins over scope and selection", JSONValue::object({{"scene", "b"}}), "scene:c", "a", "b"},
        {"a scene scope wins over the selection", JSONValue::object({}), "scene:c", "a", "c"},
        {"the project scope falls back to the selection", JSONValue::object({}), "project", "b", "b"},
        {"no scope falls back to the selection", JSONValue::object({}), std::nullopt, "c", "c"},
        {"a numeric argument is ignored", JSONValue::object({{"scene", 2}}), "project", "a", "a"},
        {"nothing names a scene", JSONValue::object({}), "project", std::nullopt, "Pass a scene id"},
        {"a numeric argument names nothing", JSONValue::object({{"scene", 2}}), std::nullopt, std::nullopt, "Pass a scene id"},
        {"an unknown id lists the timeline's ids", JSONValue::object({{"scene", "zz"}}), "scene:a", "a",
         "Unknown scene \"zz\". Scenes: a, b, c"},
        {"an unknown scope scene", JSONValue::object({}), "scene:gone", "a", "Unknown scene \"gone\". Scenes: a, b, c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, including to nothing, because the selection stays in the model and
        // would otherwise leak into the next case.
        rig.model().setSelectedSceneID(c.selected);
        try {
            // The lookup is asked directly, without a tool around it. Success and failure are both
            // compared with the same expected text, so a case that ends the wrong way fails in
            // whichever branch it reaches.
            EXPECT_EQ(test::runTask(state->sceneOfCall(c.arguments, ToolCallContext{c.scope})).scene.sceneId, c.result);
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), c.result);
        }
    }
}

TEST_F(EditorTools, failWithoutAProjectAndListNothingForAnEmptyTimeline)
{
    // With no scenes there are no ids to list, so the message ends right after "Scenes: ",
    // trailing space included.
    writeTimeline("[]");
    rig.model().openProject().reload(root());
    EXPECT_EQ(call("get_timing", JSONValue::object({{"scene", "a"}})).text, "Unknown scene \"a\". Scenes: ");

    // A second model that never opened a project. The calls after it go through two more ways of
    // having none: a context whose owner has gone, and no context at all. All three answer with
    // the same text.
    test::ModelRig empty;
    state->context.emplace(contextOf(empty.model()));
    const Answer withoutProject = call("render_frame", JSONValue::object({{"scene", "a"}}));
    EXPECT_EQ(withoutProject.text, "No project is open in Reelcraft");
    EXPECT_TRUE(withoutProject.isError);

    outliveTheApplication();
    EXPECT_EQ(call("validate", JSONValue::object({})).text, "No project is open in Reelcraft");
    state->context.reset();
    EXPECT_EQ(call("get_timing", JSONValue::object({})).text, "No project is open in Reelcraft") << "before the start";
    EXPECT_TRUE(renderers.record->renderersMade.empty()) << "a call without a scene queues no render";
}

TEST_F(EditorTools, aCallRightAfterAnEditSeesTheEditedFilesBeforeTheWatcherReportedThem)
{
    rig.model().open(root(), true);
    writeScene("a", 3000);
    // The file has changed but no report of it has been delivered, so the tool itself has to catch
    // up with the disk before it answers.
    rig.watchers.changeUnreported({"scenes/a/scene.json"});
    // 2.5 s lies past the old end of 2 s. With stale timing the call would clamp to frame 59 at
    // 1.967 s; frame 75 = 2.5 × 30 shows that the new length of 3 s was used.
    EXPECT_EQ(call("render_frame", JSONValue::object({{"t", 2.5}})).text, "a at 2.500s (frame 75, 1920\u00D71080)");
    // A second edit, read through another tool, shows that the catching up is not limited to the
    // first call or to rendering.
    writeScene("a", 4000);
    rig.watchers.changeUnreported({"scenes/a/scene.json"});
    const Answer timing = call("get_timing", JSONValue::object({}));
    EXPECT_EQ(JSONValue::decode(timing.text)["duration"].value_or(nullptr).asNumber(), 4) << timing.text;
}

TEST_F(EditorTools, renderFrameClampsItsTimeAndNamesTheFrame)
{
    struct Case {
        JSONValue arguments;
        double captured;
        std::string text;
    };
    // Numbers written as text are parsed. What gives no number, such as "nan" or true, becomes 0,
    // while the infinities clamp to the nearer end. The frame number is rounded but the captured
    // time is not: 1.25 × 30 = 37.5 is named frame 38, yet the capture is at 1.25 s.
    const Case cases[] = {
        {JSONValue::object({}), 0, "a at 0.000s (frame 0, 1920\u00D71080)"},
        {JSONValue::object({{"t", "1.5"}}), 1.5, "a at 1.500s (frame 45, 1920\u00D71080)"},
        {JSONValue::object({{"t", 1.25}}), 1.25, "a at 1.250s (frame 38, 1920\u00D71080)"},
        {JSONValue::object({{"t", 5}}), lastOfTwoSeconds, "a at 1.967s (frame 59, 1920\u00D71080)"},
        {JSONValue::object({{"t", -2}}), 0, "a at 0.000s (frame 0, 1920\u00D71080)"},
        {JSONValue::object({{"t", "nan"}}), 0, "a at 0.000s (frame 0, 1920\u00D71080)"},
        {JSONValue::object({{"t", "inf"}}), lastOfTwoSeconds, "a at 1.967s (frame 59, 1920\u00D71080)"},
        {JSONValue::object({{"t", "-inf"}}), 0, "a at 0.000s (frame 0, 1920\u00D71080)"},
        {JSONValue::object({{"t", true}}), 0, "a at 0.000s (frame 0, 1920\u00D71080)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the captures are cleared for each case. The builds and the renderers add up over
        // the whole loop, which the two checks after it rely on.
        renderers.record->captures.clear();
        const Answer answer = call("render_frame", c.arguments);
        EXPECT_EQ(answer.text, c.text);
        EXPECT_FALSE(answer.isError);
        ASSERT_EQ(renderers.record->captures.size(), 1u);
        EXPECT_NEAR(renderers.record->captures.front(), c.captured, 1e-12);
        ASSERT_EQ(answer.images.size(), 1u);
        // The page is 1920 × 1080, but the image handed to the agent is scaled down to 1280 × 720.
        EXPECT_EQ(decoded(answer.images.front()).size(), QSize(1280, 720));
    }
    EXPECT_EQ(renderers.record->builds, std::vector<std::string>(std::size(cases), "a")) << "every render builds first";
    // All nine calls share a single renderer, made at the video's full size.
    EXPECT_EQ(renderers.record->renderersMade, std::vector<QSize>{QSize(1920, 1080)});
}

TEST_F(EditorTools, renderFrameSendsTheBrowsersOwnFileWhenTheRendererCapturesAtTheImagesWidth)
{
    // The fixture's renderers already gave their factory to the state with the default scale, so
    // this test needs a set of its own.
    test::ScriptedRenderers atImageWidth;
    QImage frame(RenderQueue::frameWidth, 720, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    frame.setText("from", "the browser");
    // The PNG is written straight into the record, which keeps the exact bytes that the answer is
    // compared with below.
    QBuffer file(&atImageWidth.record->pngFile);
    file.open(QIODevice::WriteOnly);
    frame.save(&file, "PNG");
    // The scale is the image's width divided by the page's 1920, so the capture comes out at the
    // wanted size and needs no resizing. The new state has no context yet, hence the next line.
    state = std::make_shared<ToolHostState>(atImageWidth.factory(double(RenderQueue::frameWidth) / 1920));
    state->context.emplace(contextOf(rig.model()));

    const Answer answer = call("render_frame", JSONValue::object({{"t", 1}}));
    ASSERT_EQ(answer.images.size(), 1u);
    EXPECT_EQ(answer.images.front(), atImageWidth.record->pngFile) << "not decoded and encoded again";
    EXPECT_EQ(answer.text, "a at 1.000s (frame 30, 1920\u00D71080)");
}

TEST_F(EditorTools, renderStripSpreadsCountsAndTakesListedTimes)
{
    struct Case {
        const char* name;
        JSONValue arguments;
        std::vector<double> captured;
    };
    const double l = lastOfTwoSeconds;
    // Six frames spread over 2 s lie 2/5 = 0.4 s apart. The sixth would fall on 2.0 s, past the
    // last frame, and is clamped to it.
    const std::vector<double> six = {0, 0.4, 0.8, 1.2, 1.6, l};
    // The same rule with twelve frames: steps of 2/11 s, with the twelfth clamped from 2.0 s to
    // the last frame.
    std::vector<double> twelve;
    for (int i = 0; i < 11; ++i)
        twelve.push_back(2.0 * i / 11);
    twelve.push_back(l);
    // Twenty listed times, 0 to 0.95 s, all lie inside the scene, so the only thing that shortens
    // the list is the limit of twelve. The first twelve, up to 0.55 s, are kept and not spread
    // anew.
    JSONValue::Array twenty;
    std::vector<double> firstTwelve;
    for (int i = 0; i < 20; ++i) {
        twenty.push_back(i * 0.05);
        if (i < 12)
            firstTwelve.push_back(i * 0.05);
    }
    // A count is cut to a whole number and held between 2 and 12: 6.9 gives 6, 1 gives 2 and 50
    // gives 12. In a list of times, elements that are no number are dropped, "nan" becomes 0, and
    // each time is clamped to the scene. A list that is no array, or holds no number, gives way to
    // the count.
    const Case cases[] = {
        {"no arguments", JSONValue::object({}), six},
        {"count 1", JSONValue::object({{"count", 1}}), {0, l}},
        {"count 50", JSONValue::object({{"count", 50}}), twelve},
        {"count 6.9", JSONValue::object({{"count", 6.9}}), six},
        {"count \"nan\" counts as absent", JSONValue::object({{"count", "nan"}}), six},
        {"count \"inf\"", JSONValue::object({{"count", "inf"}}), twelve},
        {"count \"-inf\"", JSONValue::object({{"count", "-inf"}}), {0, l}},
        {"count beyond the integer range", JSONValue::object({{"count", "1e300"}}), twelve},
        {"20 times", JSONValue::object({{"times", JSONValue(twenty)}}), firstTwelve},
        {"a non-numeric element", JSONValue::object({{"times", JSONValue::array({0.5, "x", "0.25", nullptr, 9})}}), {0.5, 0.25, l}},
        {"a NaN time", JSONValue::object({{"times", JSONValue::array({"nan", -1})}}), {0, 0}},
        {"times not an array", JSONValue::object({{"times", "0.5"}, {"count", 2}}), {0, l}},
        {"no numeric time", JSONValue::object({{"times", JSONValue::array({"x"})}, {"count", 2}}), {0, l}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderers.record->captures.clear();
        const Answer answer = call("render_strip", c.arguments);
        ASSERT_FALSE(answer.isError) << answer.text;
        // Fatal, because the loop below indexes the captures by the expected length.
        ASSERT_EQ(renderers.record->captures.size(), c.captured.size());
        for (std::size_t i = 0; i < c.captured.size(); ++i)
            EXPECT_NEAR(renderers.record->captures[i], c.captured[i], 1e-12) << i;
        ASSERT_EQ(answer.images.size(), 1u);
        // Three frames go in a row and a started row counts in full: 2 frames give (2 + 2) / 3 = 1
        // row, 6 give 2 and 12 give 4.
        const int rows = (static_cast<int>(c.captured.size()) + 2) / 3;
        // The sheet stays three columns wide even for two frames: 3 × 640 + 4 × 12 = 1968. Each
        // row is 394 high with gaps of 12 around it, so six frames make 2 × 394 + 3 × 12 = 824.
        EXPECT_EQ(decoded(answer.images.front()).size(), QSize(3 * 640 + 4 * 12, rows * (360 + 34) + (rows + 1) * 12));
    }
    // Scene b lasts 4 s, so 2 s is kept as it is. Clamping by the length of scene a would have
    // given 1.967 s.
    EXPECT_EQ(call("render_strip", JSONValue::object({{"scene", "b"}, {"times", JSONValue::array({0, 2})}})).text,
              "b: 0.000s, 2.000s");
}

TEST_F(EditorTools, rendersOfCallsAtOnceRunOneAfterAnotherAndAFailureBlocksNothing)
{
    // Captures stop at the gate until it is opened, which holds the first render in mid-flight
    // while the other calls line up behind it.
    renderers.record->gate = std::make_shared<test::CaptureGate>();
    renderers.record->buildErrors["b"] = {"b.tsx:1:1: ERROR: Unexpected end of file"};
    Answer answers[3];
    // A QCoro task starts running as soon as it is called, so the three calls are made in this
    // order without waiting for one another. The tasks are kept in variables while the event loop
    // carries them on.
    auto first = answering(runOf("render_frame"), JSONValue::object({{"scene", "a"}}), &answers[0]);
    auto failing = answering(runOf("render_frame"), JSONValue::object({{"scene", "b"}}), &answers[1]);
    auto third = answering(runOf("render_strip"), JSONValue::object({{"scene", "c"}, {"count", 2}}), &answers[2]);
    ASSERT_TRUE(test::waitUntil([&] { return renderers.record->gate->waiting() == 1; }));
    EXPECT_EQ(renderers.record->builds, std::vector<std::string>{"a"}) << "the second render waits for the first";

    renderers.record->gate->open();
    // The third call is the last in line, so once it has answered the two before it have ended as
    // well and can be checked without more waiting.
    ASSERT_TRUE(test::waitUntil([&] { return !answers[2].text.empty(); }));
    EXPECT_EQ(renderers.record->builds, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(answers[0].text, "a at 0.000s (frame 0, 1920\u00D71080)");
    EXPECT_EQ(answers[1].text, "Build failed:\nb.tsx:1:1: ERROR: Unexpected end of file");
    EXPECT_TRUE(answers[1].isError);
    // Scene c lasts 1 s, so its last frame is at 1 − 1/30 ≈ 0.967 s. Its answer also shows that
    // the failed build of b did not hold up the queue.
    EXPECT_EQ(answers[2].text, "c: 0.000s, 0.967s");
}

TEST_F(EditorTools, rendersOfCallersThatHungUpStopAndTheNextCallRendersAtOnce)
{
    renderers.record->gate = std::make_shared<test::CaptureGate>();
    // Each slot plays a caller: the guard it starts travels with the call, and cancelling the slot
    // is the caller hanging up. The third call gets no guard and cannot be abandoned.
    TaskSlot stripCaller;
    TaskSlot waitingCaller;
    Answer answers[3];
    auto strip = answering(runOf("render_strip"), JSONValue::object({{"scene", "a"}, {"count", 6}}), &answers[0],
                           stripCaller.start());
    auto abandoned = answering(runOf("render_frame"), JSONValue::object({{"scene", "b"}}), &answers[1],
                               waitingCaller.start());
    auto next = answering(runOf("render_frame"), JSONValue::object({{"scene", "c"}}), &answers[2]);
    ASSERT_TRUE(test::waitUntil([&] { return renderers.record->gate->waiting() == 1; }));

    // At this moment the strip is held in its first capture and the render of b has not begun, so
    // the two cancellations cover a render under way and one still waiting.
    stripCaller.cancel();
    waitingCaller.cancel();
    renderers.record->gate->open();
    ASSERT_TRUE(test::waitUntil([&] { return !answers[2].text.empty(); }));
    EXPECT_EQ(answers[2].text, "c at 0.000s (frame 0, 1920\u00D71080)");
    EXPECT_EQ(renderers.record->builds, (std::vector<std::string>{"a", "c"})) << "the abandoned frame never renders";
    // One capture is the strip's first frame, already begun when its caller left, and the other is
    // the frame of c. The strip's five remaining frames are never taken.
    EXPECT_EQ(renderers.record->captures.size(), 2u) << "the strip stops after the frame under way";
    // An abandoned call still ends, with an error, and does not stay suspended for good.
    EXPECT_TRUE(answers[0].isError);
    EXPECT_TRUE(answers[1].isError);
}

TEST_F(EditorTools, validateReportsTimingProblemsFirstThenTheBuildFailure)
{
    // The layer enters at 1500 ms and leaves at 500 ms, which gives a timing problem that does not
    // depend on the build.
    writeScene("a", 2000, R"([{"id":"t","type":"Text","in":{"ms":1500},"out":{"ms":500}}])");
    rig.model().openProject().reload(root());
    renderers.record->buildErrors["a"] = {"a/Title.tsx:3:7: ERROR: Expected \";\""};
    const Answer answer = call("validate", JSONValue::object({}));
    // The timing problem does not end the check: the build is still tried, and both are reported
    // in one answer.
    EXPECT_EQ(answer.text, "a has problems:\n- timing: " + TimingIssue::layerEndsBeforeStart("t") +
                               "\n- Build failed:\na/Title.tsx:3:7: ERROR: Expected \";\"");
    EXPECT_TRUE(answer.isError);
    EXPECT_TRUE(answer.images.empty());
    EXPECT_TRUE(renderers.record->captures.empty()) << "a scene that does not build renders nothing";
}

TEST_F(EditorTools, validateStopsAtTheFirstFailingCaptureAndOtherwiseSaysOK)
{
    // Validation renders the first, middle and last frames, and 1.0 s is the middle of the 2 s
    // scene.
    renderers.record->failAt = {1.0};
    const Answer failing = call("validate", JSONValue::object({}));
    EXPECT_EQ(failing.text, "a has problems:\n- at 1.000s: TypeError: the frame failed");
    EXPECT_TRUE(failing.isError);
    // The failing attempt is recorded too, so the list ends with the 1 s at which it stopped.
    EXPECT_EQ(renderers.record->captures, (std::vector<double>{0, 1})) << "the last frame is not tried";

    // Both are cleared, since the second run shares the record and has to count its three captures
    // from zero.
    renderers.record->failAt.clear();
    renderers.record->captures.clear();
    const Answer clean = call("validate", JSONValue::object({}));
    EXPECT_EQ(clean.text, "a OK \u2014 builds, timing resolves, first/middle/last frames render (2.000s).");
    EXPECT_FALSE(clean.isError);
    ASSERT_EQ(renderers.record->captures.size(), 3u);
    EXPECT_NEAR(renderers.record->captures[2], lastOfTwoSeconds, 1e-12);
}

TEST_F(EditorTools, getTimingAnswersTheResolvedSceneAndItsIssuesWithoutRendering)
{
    const Answer clean = call("get_timing", JSONValue::object({{"scene", "b"}}));
    // Index 1 is scene b, the second in the timeline. The answer is the model's own resolved
    // scene, so tool and editor cannot disagree about the times.
    EXPECT_EQ(clean.text, prettySortedJSON(rig.model().openProject().scenes()[1].toJSON()));
    EXPECT_EQ(JSONValue::decode(clean.text)["duration"], JSONValue(4));
    EXPECT_EQ(clean.text.find("Issues"), std::string::npos);

    writeScene("b", 4000, R"([{"id":"t","type":"Text","in":{"ms":1500},"out":{"ms":500}}])");
    rig.model().openProject().reload(root());
    const Answer withIssues = call("get_timing", JSONValue::object({{"scene", "b"}}));
    // The issues follow the JSON as plain text, so an answer that has issues can no longer be
    // parsed as a whole.
    EXPECT_EQ(withIssues.text, prettySortedJSON(rig.model().openProject().scenes()[1].toJSON()) + "\n\nIssues:\n- " +
                                   TimingIssue::layerEndsBeforeStart("t"));
    // Unlike validate, this tool only informs: a timing issue is part of a normal answer and does
    // not raise the error flag.
    EXPECT_FALSE(withIssues.isError);
    EXPECT_TRUE(renderers.record->renderersMade.empty());
}

TEST_F(EditorTools, getTimingListsASceneLayerAndAWholeVideoLayerOfOneIdEachWithItsOwnWindow)
{
    // Written out in full because writeTimeline has no place for layers that belong to the whole
    // video.
    writeFile(root() / "timeline.json",
              R"({"version":1,"name":"Tools","fps":30,"width":1920,"height":1080,"scenes":["a","b","c"],"audio":[],)"
              R"("layers":[{"id":"text","type":"Text","props":{"text":"Over all"}}]})");
    writeScene("b", 4000, R"([{"id":"text","type":"Text","in":{"ms":1000},"out":{"ms":2000},"props":{"text":"Mine"}}])");
    rig.model().openProject().reload(root());
    const std::string text = call("get_timing", JSONValue::object({{"scene", "b"}})).text;
    const std::string issues = "\n\nIssues:\n- " + TimingIssue::layerAlsoInVideo("text");
    // Fatal, because the next step cuts the issues off by their length to get back to parsable
    // JSON.
    ASSERT_TRUE(text.ends_with(issues)) << "the agent is told of the shared id: " << text;
    const JSONValue timing = JSONValue::decode(text.substr(0, text.size() - issues.size()));
    std::vector<std::tuple<bool, double, double>> layers;
    // Held in a variable so that it outlives the loop; calling asArray on a temporary in the
    // loop's header could leave the loop walking an array already destroyed. Missing layers become
    // an empty list and fail the comparison below.
    const JSONValue listed = timing["layers"].value_or(JSONValue::array({}));
    for (const JSONValue& layer : listed.asArray()) {
        ASSERT_EQ(layer["id"], JSONValue("text"));
        layers.emplace_back(layer["global"].value_or(nullptr).asBool(), layer["in"].value_or(nullptr).asNumber(),
                            layer["out"].value_or(nullptr).asNumber());
    }
    // Scene b begins after the 2 s of scene a, so times of the whole video are moved back by 2: 0
    // becomes −2 and 7 becomes 5. The window is not cut to the scene's own 0 to 4 s.
    EXPECT_EQ(layers, (std::vector<std::tuple<bool, double, double>>{{false, 1, 2}, {true, -2, 5}}))
        << "the scene's own 1–2 s, and the whole video's 0–7 s on this scene's clock";
}

TEST_F(EditorTools, seamCheckComparesTheLastFrameWithTheNextScenesFirst)
{
    // Having no following scene is a plain answer and not an error, while an unknown id for the
    // next scene is one. Both are settled before a renderer is made.
    const Answer last = call("seam_check", JSONValue::object({{"scene", "c"}}));
    EXPECT_EQ(last.text, "c is the last scene; there is no cut after it.");
    EXPECT_FALSE(last.isError);
    EXPECT_TRUE(last.images.empty());

    const Answer unknown = call("seam_check", JSONValue::object({{"next", "zz"}}));
    EXPECT_EQ(unknown.text, "Unknown scene \"zz\". Scenes: a, b, c");
    EXPECT_TRUE(unknown.isError);
    EXPECT_TRUE(renderers.record->renderersMade.empty());

    // Naming c skips b, the scene that follows a in the timeline, so the loads and builds below
    // show that the argument was used.
    const Answer named = call("seam_check", JSONValue::object({{"next", "c"}}));
    EXPECT_EQ(named.text, "a \u2192 c: 0.00% of pixels differ. The cut is effectively invisible.");
    EXPECT_EQ(renderers.record->loads, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(renderers.record->builds, (std::vector<std::string>{"a", "c"}));
    ASSERT_EQ(renderers.record->captures.size(), 2u);
    EXPECT_NEAR(renderers.record->captures[0], lastOfTwoSeconds, 1e-12);
    EXPECT_EQ(renderers.record->captures[1], 0);
    ASSERT_EQ(named.images.size(), 1u);
    // The picture is as wide as a contact sheet of three columns, 1968 pixels.
    EXPECT_EQ(decoded(named.images.front()).width(), 3 * 640 + 4 * 12);
}

TEST_F(EditorTools, seamCheckVerdictsFollowTheShareOfDifferingPixels)
{
    struct Case {
        int differing; // of 200 × 100 pixels
        std::string text;
    };
    // The verdict goes by the exact share and not by the rounded one in the text. Of 20,000
    // pixels, 99 are 0.495 %, shown as 0.50 % but still invisible, while 100 are exactly 0.5 % and
    // count as a small difference. In the same way 999 are 4.995 % and 1000 reach the 5 % that is
    // clearly visible.
    const Case cases[] = {
        {0, "a \u2192 b: 0.00% of pixels differ. The cut is effectively invisible."},
        {99, "a \u2192 b: 0.50% of pixels differ. The cut is effectively invisible."},
        {100, "a \u2192 b: 0.50% of pixels differ. Small difference at the cut."},
        {999, "a \u2192 b: 5.00% of pixels differ. Small difference at the cut."},
        {1000, "a \u2192 b: 5.00% of pixels differ. The cut is clearly visible."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.differing);
        QImage lastFrame(200, 100, QImage::Format_ARGB32_Premultiplied);
        lastFrame.fill(Qt::blue);
        // QImage shares its pixels until one copy is written to, so the loop below changes only
        // this image and the last frame stays plain blue.
        QImage firstFrame = lastFrame;
        // The changed pixels fill whole rows from the top, so 1000 of them take the first five
        // rows. Their blue of 200 against 255 is enough for a pixel to count as differing.
        for (int i = 0; i < c.differing; ++i)
            firstFrame.setPixel(i % 200, i / 200, qRgb(0, 0, 200));
        // The images are given in the order of capture: the last frame of a, then the first frame
        // of b.
        renderers.record->images = {lastFrame, firstFrame};
        EXPECT_EQ(call("seam_check", JSONValue::object({})).text, c.text);
    }
}

TEST_F(EditorTools, approveAsksTheUserAndAnswersInThePromptsJSON)
{
    struct Case {
        const char* name;
        JSONValue arguments;
        bool allows;
        std::string askedTool;
        JSONValue askedInput;
        std::string answer;
    };
    const std::string declined =
        R"({"behavior":"deny","message":"The user declined this in Reelcraft. Continue without it or suggest an alternative."})";
    // A missing name, or one that is no text, is shown to the user as "tool", and a missing input
    // becomes an empty object. When allowed, the input goes back unchanged whatever its type, even
    // as an array.
    const Case cases[] = {
        {"allowed", JSONValue::object({{"tool_name", "Bash"}, {"input", JSONValue::object({{"command", "ls -l"}})}}), true,
         "Bash", JSONValue::object({{"command", "ls -l"}}), R"({"behavior":"allow","updatedInput":{"command":"ls -l"}})"},
        {"without a name or input", JSONValue::object({}), true, "tool", JSONValue::object({}),
         R"({"behavior":"allow","updatedInput":{}})"},
        {"a name that is no text", JSONValue::object({{"tool_name", 3}, {"input", JSONValue::array({1, "x"})}}), true, "tool",
         JSONValue::array({1, "x"}), R"({"behavior":"allow","updatedInput":[1,"x"]})"},
        {"denied", JSONValue::object({{"tool_name", "WebFetch"}}), false, "WebFetch", JSONValue::object({}), declined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        approvals.clear();
        userAllows = c.allows;
        const Answer answer = call("approve", c.arguments, "scene:b");
        EXPECT_EQ(answer.text, c.answer);
        // A refusal is a normal answer whose JSON carries the decision, so the error flag stays
        // off for it as well.
        EXPECT_FALSE(answer.isError);
        ASSERT_EQ(approvals.size(), 1u);
        EXPECT_EQ(approvals[0].tool, c.askedTool);
        EXPECT_EQ(approvals[0].input, c.askedInput);
        EXPECT_EQ(approvals[0].scope, "scene:b");
    }

    // Cleared so that the last check can prove that nobody was asked. The user would allow the
    // call, so the denial can only come from the application being gone.
    approvals.clear();
    outliveTheApplication();
    userAllows = true;
    EXPECT_EQ(call("approve", JSONValue::object({{"tool_name", "Bash"}})).text, declined)
        << "without the application it denies";
    EXPECT_TRUE(approvals.empty());
}

} // namespace
} // namespace zoetra
