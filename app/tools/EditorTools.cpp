#include "app/tools/EditorTools.hpp"

#include "app/render/Bitmap.hpp"
#include "app/tools/EditorToolTexts.hpp"
#include "app/tools/ToolArguments.hpp"
#include "kit/core/json/PrettyJSON.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextJoining.hpp"

#include <QBuffer>

#include <algorithm>
#include <utility>

namespace zoetra {
namespace {

namespace toolTexts = editorToolTexts;
using toolArguments::clampedTime;
using toolArguments::seconds;
using SharedState = std::shared_ptr<ToolHostState>;

// ---- Shapes of the tools ----

constexpr int frameWidth = RenderQueue::frameWidth;
constexpr int sheetColumns = 3;
constexpr int sheetCellWidth = 640;
constexpr int seamThreshold = 12;

JSONValue schemaProperty(const char* type, const char* description)
{
    return JSONValue::object({{"type", type}, {"description", description}});
}

JSONValue inputSchema(JSONValue::Object properties, JSONValue::Array required = {})
{
    return JSONValue::object(
        {{"type", "object"}, {"properties", JSONValue(std::move(properties))}, {"required", JSONValue(std::move(required))}});
}

/// What a client may tell its user about a tool: it changes nothing of the
/// user's (`readOnly`; a render rebuilds only the scene's own build output) or
/// not, and it reaches nothing beyond the editor.
JSONValue annotations(bool readOnly)
{
    return JSONValue::object({{"readOnlyHint", readOnly}, {"destructiveHint", false}, {"openWorldHint", false}});
}

JSONValue::Object withScene(JSONValue::Object properties)
{
    properties.emplace("scene", schemaProperty("string", toolTexts::sceneArgument));
    return properties;
}

// ---- Helpers ----

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        throw Bitmap::Failure();
    return png;
}

/// The scene that follows `sceneId` in the timeline; none for the last one or an id it lacks.
std::optional<std::string> followingScene(const Project& project, const std::string& sceneId)
{
    const std::vector<std::string>& ids = project.timeline.scenes;
    const auto found = std::find(ids.begin(), ids.end(), sceneId);
    if (found == ids.end() || std::next(found) == ids.end())
        return std::nullopt;
    return *std::next(found);
}

std::string seamVerdict(double fraction)
{
    if (fraction < 0.005)
        return toolTexts::invisibleCut;
    if (fraction < 0.05)
        return toolTexts::smallDifference;
    return toolTexts::visibleCut;
}

// ---- Render jobs: they run on the render queue, over its renderer ----

/// Stops between frames (`TaskCancelled`) once the caller has hung up.
QCoro::Task<std::vector<QImage>> framesAt(FrameRenderer* renderer, Project project, std::string sceneId,
                                          std::vector<double> times, std::optional<TaskGuard> caller)
{
    co_await renderer->load(project, sceneId, true);
    std::vector<QImage> frames;
    for (const double t : times) {
        if (caller)
            caller->check();
        frames.push_back(co_await renderer->capture(t));
    }
    co_return frames;
}

/// The frame at `t` as a PNG file `frameWidth` pixels wide: the browser's own
/// file when the renderer captures at that width, else scaled and encoded here.
QCoro::Task<QByteArray> framePNG(FrameRenderer* renderer, Project project, std::string sceneId, double t)
{
    co_await renderer->load(project, sceneId, true);
    const QSize pixels = FrameRenderer::pixelSize(project.timeline.width, project.timeline.height, renderer->scale());
    if (pixels.width() == frameWidth)
        co_return co_await renderer->capturePNG(t);
    const QImage frame = co_await renderer->capture(t);
    co_return pngOf(Bitmap::scaled(frame, frameWidth));
}

/// The problems of building, loading and rendering the first, middle and last
/// frames, up to the first capture that fails; never throws.
QCoro::Task<std::vector<std::string>> renderProblems(FrameRenderer* renderer, Project project, ResolvedScene scene)
{
    try {
        co_await renderer->load(project, scene.sceneId, true);
    } catch (const std::exception& failure) {
        co_return std::vector<std::string>{failure.what()};
    }
    for (const double t : {0.0, scene.duration * 0.5, scene.duration - 1 / scene.fps}) {
        try {
            co_await renderer->capture(clampedTime(scene, t));
        } catch (const std::exception& failure) {
            co_return std::vector<std::string>{"at " + seconds(t) + "s: " + failure.what()};
        }
    }
    co_return std::vector<std::string>{};
}

/// The last frame of `scene` and the first frame of `nextId`.
QCoro::Task<std::pair<QImage, QImage>> seamFrames(FrameRenderer* renderer, Project project, ResolvedScene scene,
                                                  std::string nextId)
{
    co_await renderer->load(project, scene.sceneId, true);
    QImage last = co_await renderer->capture(toolArguments::lastFrameTime(scene));
    co_await renderer->load(project, nextId, true);
    QImage first = co_await renderer->capture(0);
    co_return std::make_pair(std::move(last), std::move(first));
}

// ---- The tools ----

QCoro::Task<ToolOutput> renderFrameTool(SharedState state, JSONValue arguments, ToolCallContext context)
{
    const CallScene call = co_await state->sceneOfCall(arguments, context);
    const ResolvedScene& scene = call.scene;
    const double t = clampedTime(scene, toolArguments::number(arguments, "t").value_or(0));
    const RenderQueue::Job<QByteArray> job = [project = call.project, id = scene.sceneId, t](FrameRenderer* renderer) {
        return framePNG(renderer, project, id, t);
    };
    const QByteArray png = co_await state->renders.runForCall(context, call.project, job);
    const std::string text = scene.sceneId + " at " + seconds(t) + "s (frame " +
                             numbers::integer(toolArguments::frameNumber(scene, t)) + ", " +
                             numbers::integer(scene.width) + "\u00D7" + numbers::integer(scene.height) + ")";
    co_return ToolOutput{text, {png}, false, call.project.root};
}

QCoro::Task<ToolOutput> renderStripTool(SharedState state, JSONValue arguments, ToolCallContext context)
{
    const CallScene call = co_await state->sceneOfCall(arguments, context);
    const std::vector<double> times = toolArguments::stripTimes(call.scene, arguments);
    const RenderQueue::Job<std::vector<QImage>> job = [project = call.project, id = call.scene.sceneId, times,
                                                       caller = context.caller](FrameRenderer* renderer) {
        return framesAt(renderer, project, id, times, caller);
    };
    const std::vector<QImage> frames = co_await state->renders.runForCall(context, call.project, job);
    std::vector<std::string> labels;
    std::vector<std::pair<std::string, QImage>> labelled;
    for (std::size_t i = 0; i < times.size(); ++i) {
        labels.push_back(seconds(times[i]) + "s");
        labelled.emplace_back(labels.back(), frames[i]);
    }
    const QImage sheet = Bitmap::contactSheet(labelled, sheetColumns, sheetCellWidth);
    co_return ToolOutput{call.scene.sceneId + ": " + joined(labels, ", "), {pngOf(sheet)}, false, call.project.root};
}

QCoro::Task<ToolOutput> validateTool(SharedState state, JSONValue arguments, ToolCallContext context)
{
    const CallScene call = co_await state->sceneOfCall(arguments, context);
    std::vector<std::string> problems;
    for (const TimingIssue& issue : call.issues)
        problems.push_back(toolTexts::timingProblem + issue.message);
    const RenderQueue::Job<std::vector<std::string>> job = [project = call.project, scene = call.scene](FrameRenderer* renderer) {
        return renderProblems(renderer, project, scene);
    };
    const std::vector<std::string> rendering = co_await state->renders.runForCall(context, call.project, job);
    problems.insert(problems.end(), rendering.begin(), rendering.end());
    const std::string& id = call.scene.sceneId;
    if (!problems.empty())
        co_return ToolOutput{id + toolTexts::hasProblems + joined(problems, toolTexts::problemSeparator), {}, true};
    co_return ToolOutput{id + toolTexts::validated + seconds(call.scene.duration) + "s).", {}, false};
}

QCoro::Task<ToolOutput> getTimingTool(SharedState state, JSONValue arguments, ToolCallContext context)
{
    const CallScene call = co_await state->sceneOfCall(arguments, context);
    std::string text = prettySortedJSON(call.scene.toJSON());
    if (!call.issues.empty()) {
        std::vector<std::string> lines;
        for (const TimingIssue& issue : call.issues)
            lines.push_back("- " + issue.message);
        text += toolTexts::issuesHeading + joined(lines, "\n");
    }
    co_return ToolOutput{text, {}, false};
}

QCoro::Task<ToolOutput> seamCheckTool(SharedState state, JSONValue arguments, ToolCallContext context)
{
    const CallScene call = co_await state->sceneOfCall(arguments, context);
    const std::string& id = call.scene.sceneId;
    const JSONValue* nextArgument = arguments.find("next");
    const std::optional<std::string> nextId = nextArgument != nullptr && nextArgument->isString()
                                                  ? std::optional(nextArgument->asString())
                                                  : followingScene(call.project, id);
    if (!nextId)
        co_return ToolOutput{id + toolTexts::lastScene, {}, false};
    // An id that names no scene fails here, resolved in the same copy of the project.
    CallScene::find(call.project, call.video, std::nullopt, JSONValue::object({{"scene", *nextId}}), context);
    const RenderQueue::Job<std::pair<QImage, QImage>> job = [project = call.project, scene = call.scene,
                                                             next = *nextId](FrameRenderer* renderer) {
        return seamFrames(renderer, project, scene, next);
    };
    const auto [last, first] = co_await state->renders.runForCall(context, call.project, job);
    const Bitmap::Difference difference = Bitmap::difference(last, first, seamThreshold);
    const QImage sheet = Bitmap::contactSheet(
        {{id + toolTexts::lastFrameLabel, last}, {*nextId + toolTexts::firstFrameLabel, first}, {toolTexts::differenceLabel, difference.image}},
        sheetColumns, sheetCellWidth);
    const std::string text = id + toolTexts::seamArrow + *nextId + ": " + numbers::fixed(difference.fraction * 100, 2) + "%" +
                             toolTexts::pixelsDiffer + seamVerdict(difference.fraction);
    co_return ToolOutput{text, {pngOf(sheet)}, false, call.project.root};
}

/// Whether the user allows the tool; no application, no approver or a failing one denies.
QCoro::Task<bool> userAllows(SharedState state, std::string tool, JSONValue input, ToolCallContext context)
{
    const ToolContext* app = state->application();
    if (!app || !app->approve)
        co_return false;
    try {
        co_return co_await app->approve(std::move(tool), std::move(input), std::move(context.scope),
                                        std::move(context.caller));
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<ToolOutput> approveTool(SharedState state, JSONValue arguments, ToolCallContext context)
{
    const JSONValue* toolName = arguments.find("tool_name");
    const std::string tool = toolName != nullptr && toolName->isString() ? toolName->asString() : "tool";
    const JSONValue input = arguments["input"].value_or(JSONValue::object({}));
    const bool allowed = co_await userAllows(state, tool, input, std::move(context));
    const JSONValue answer = allowed ? JSONValue::object({{"behavior", "allow"}, {"updatedInput", input}})
                                     : JSONValue::object({{"behavior", "deny"}, {"message", toolTexts::declined}});
    std::string text;
    try {
        text = answer.encoded();
    } catch (const JSONValue::EncodeError&) {
    }
    co_return ToolOutput{text, {}, false};
}

using ToolRun = QCoro::Task<ToolOutput> (*)(SharedState, JSONValue, ToolCallContext);

ZoetraTool::Run boundTo(SharedState state, ToolRun run)
{
    return [state = std::move(state), run](JSONValue arguments, ToolCallContext context) {
        return run(state, std::move(arguments), std::move(context));
    };
}

} // namespace

std::vector<ZoetraTool> editorTools(std::shared_ptr<ToolHostState> state)
{
    const JSONValue numberItems = JSONValue::object({{"type", "number"}});
    JSONValue times = schemaProperty("array", toolTexts::timesArgument);
    times.set("items", numberItems);
    return {
        {"render_frame", toolTexts::renderFrame, inputSchema(withScene({{"t", schemaProperty("number", toolTexts::tArgument)}}), {"t"}),
         boundTo(state, renderFrameTool), toolTexts::renderFrameTitle, annotations(true)},
        {"render_strip", toolTexts::renderStrip,
         inputSchema(withScene({{"times", times}, {"count", schemaProperty("integer", toolTexts::countArgument)}})),
         boundTo(state, renderStripTool), toolTexts::renderStripTitle, annotations(true)},
        {"validate", toolTexts::validate, inputSchema(withScene({})), boundTo(state, validateTool), toolTexts::validateTitle,
         annotations(true)},
        {"get_timing", toolTexts::getTiming, inputSchema(withScene({})), boundTo(state, getTimingTool), toolTexts::getTimingTitle,
         annotations(true)},
        {"seam_check", toolTexts::seamCheck, inputSchema(withScene({{"next", schemaProperty("string", toolTexts::nextArgument)}})),
         boundTo(state, seamCheckTool), toolTexts::seamCheckTitle, annotations(true)},
        // Asking may store the user's "Always Allow" rule: not a read, never a loss.
        {"approve", toolTexts::approve,
         inputSchema({{"tool_name", JSONValue::object({{"type", "string"}})}, {"input", JSONValue::object({{"type", "object"}})}},
                     {"tool_name"}),
         boundTo(state, approveTool), toolTexts::approveTitle, annotations(false)},
    };
}

} // namespace zoetra
