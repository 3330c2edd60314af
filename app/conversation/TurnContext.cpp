#include "app/conversation/TurnContext.hpp"

#include "app/conversation/PathComponent.hpp"
#include "app/model/Builds.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextJoining.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zoetra {
namespace {

constexpr std::string_view contextDot = " \xC2\xB7 ";
constexpr std::string_view contextEnDash = "\xE2\x80\x93";
constexpr std::string_view contextEmDash = "\xE2\x80\x94";
constexpr std::string_view contextMinusSign = "\xE2\x88\x92";
constexpr std::string_view contextTimesSign = "\xC3\x97";
/// The music summary names at most this many phrases.
constexpr std::size_t contextPhraseLimit = 16;

constexpr std::string_view contextPlayheadLine = "When the user says \"here\" or \"now\" they mean the playhead.";
constexpr std::string_view contextReplyRules =
    "How to act and reply (follow .zoetra/guide/voice.md): decide and do it yourself; fetch missing fonts, logos "
    "and images yourself; verify with the zoetra render tools before replying. Work silently (no narration while "
    "working), then reply once in one or two short sentences in the user's language about what they will see. "
    "Never mention files, code, JSON, cues, props, layers or tools. No lists or tables. Ask only if you truly "
    "cannot proceed.";

/// "%.3fs".
std::string contextSeconds(double seconds) { return numbers::fixed(seconds, 3) + "s"; }

/// A number of a document written as a whole number: the fraction dropped
/// (toward zero), in plain decimal at any size. A value that is not a number
/// at all ("inf", "nan") is written as such, so that the agent sees it is wrong.
std::string contextWholeNumber(double value)
{
    if (!std::isfinite(value))
        return numbers::shortest(value);
    return numbers::fixed(std::trunc(value) + 0.0, 0);
}

/// "Resolved cues: hit 1.250s–1.500s, …." by span start, names in order among equal starts.
std::optional<std::string> contextCuesLine(const ResolvedScene& scene)
{
    if (scene.cues.empty())
        return std::nullopt;
    std::vector<std::pair<std::string, ResolvedScene::Span>> cues(scene.cues.begin(), scene.cues.end());
    std::stable_sort(cues.begin(), cues.end(),
                     [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
    std::vector<std::string> parts;
    for (const auto& [name, span] : cues)
        parts.push_back(name + " " + contextSeconds(span.start) + std::string(contextEnDash) + contextSeconds(span.end));
    return "Resolved cues: " + joined(parts, ", ") + ".";
}

std::string contextPhraseText(const AudioAnalysis::Phrase& phrase)
{
    return phrase.label + " " + numbers::fixed(std::max(phrase.start, 0.0), 2) + std::string(contextEnDash) +
           numbers::fixed(phrase.end, 2) + "s (energy " + numbers::fixed(phrase.energy, 2) + ")";
}


/// The lines of a scene turn whose scene is resolved. `beat` is the nearest-beat
/// sentence when the turn is about what the user sees in that scene (the
/// playhead and the selected layer are described), else none.
void addSceneContext(const TurnContext::Sources& sources, const ResolvedScene& scene,
                     const std::optional<std::string>& beat, std::vector<std::string>& lines)
{
    const std::string& id = scene.sceneId;
    lines.push_back("This is a Scene session for scenes/" + id + "/ (\"" + sources.openProject.sceneName(id) + "\", " +
                    contextSeconds(scene.duration) + " long).");
    lines.push_back("Only edit files inside scenes/" + id + "/. To change a shared component, copy it into scenes/" +
                    id + "/ and edit the copy.");
    if (beat)
        lines.push_back("The playhead is at " + contextSeconds(sources.playback.playhead()) + " (scene-local)." +
                        *beat);
    if (const Storyboard::Card* card = sources.openProject.storyboard() ? sources.openProject.storyboard()->card(id) : nullptr)
        lines.push_back("Its storyboard card: " + TurnContext::describe(*card));
    if (auto cues = contextCuesLine(scene))
        lines.push_back(std::move(*cues));
    if (const ResolvedScene::Layer* layer = beat ? sources.selection.layer() : nullptr)
        lines.push_back("The user has the layer \"" + layer->name + "\" (id " + layer->id + ", type " + layer->type +
                        ") selected; \"this\" or \"it\" means that layer.");
    const auto& buildErrors = sources.builds.buildErrors();
    const auto& runtimeErrors = sources.builds.runtimeErrors();
    const auto buildError = buildErrors.find(id);
    const auto runtimeError = runtimeErrors.find(id);
    if (buildError != buildErrors.end())
        lines.push_back("The scene currently fails with: " + buildError->second);
    else if (runtimeError != runtimeErrors.end())
        lines.push_back("The scene currently fails with: " + runtimeError->second);
}

/// The lines of a project turn: the brief, the storyboard and the scenes in order.
void addProjectContext(const OpenProject& openProject, std::vector<std::string>& lines)
{
    lines.push_back("This is a Project session: you may edit any scene and the shared components/ folder.");
    if (const auto& brief = openProject.brief())
        lines.push_back("Brief: \"" + brief->prompt + "\" " + std::string(contextEmDash) + " target " +
                        contextWholeNumber(brief->seconds) + "s, " + numbers::integer(brief->width) +
                        std::string(contextTimesSign) + numbers::integer(brief->height) + ", style " + brief->style +
                        ", " + contextWholeNumber(brief->bpm) + " BPM.");
    if (const auto& storyboard = openProject.storyboard())
        lines.push_back("Storyboard status: " + std::string(Storyboard::rawValue(storyboard->status)) + "; " +
                        numbers::integer(static_cast<long long>(storyboard->cards.size())) +
                        " cards; planned length " + contextSeconds(openProject.video() ? openProject.video()->duration : 0) +
                        " of " + contextWholeNumber(storyboard->targetSeconds) + "s target.");
    lines.push_back("Scenes in order:");
    for (const ResolvedScene& scene : openProject.scenes())
        lines.push_back("- " + scene.sceneId + " \"" + openProject.sceneName(scene.sceneId) + "\": " +
                        contextSeconds(scene.duration) + " starting at " + contextSeconds(scene.start) +
                        " in the video");
}

} // namespace

TurnContext::TurnContext(Sources sources) : sources_(sources) {}

std::string TurnContext::text(const SessionScope& scope, bool aboutSelection) const
{
    const OpenProject& openProject = sources_.openProject;
    if (!openProject.project())
        return {};
    std::vector<std::string> lines{"You are working inside the Reelcraft editor on the project at " +
                                   openProject.project()->root.string() + "."};
    if (const auto& sceneId = scope.sceneID()) {
        const auto scene = std::find_if(openProject.scenes().begin(), openProject.scenes().end(),
                                        [&](const ResolvedScene& resolved) { return resolved.sceneId == *sceneId; });
        if (scene != openProject.scenes().end()) {
            const bool onScreen = aboutSelection && sources_.selection.sceneId() == *sceneId;
            const std::optional<std::string> beat =
                onScreen ? std::optional(beatDescription(*scene, sources_.playback.playhead())) : std::nullopt;
            addSceneContext(sources_, *scene, beat, lines);
        }
    } else {
        addProjectContext(openProject, lines);
    }
    if (auto music = musicSummary())
        lines.push_back(std::move(*music));
    if (!openProject.timingIssues().empty()) {
        std::vector<std::string> issues;
        for (const TimingIssue& issue : openProject.timingIssues())
            issues.push_back(issue.description());
        lines.push_back("Timing issues: " + joined(issues, "; "));
    }
    lines.emplace_back(contextPlayheadLine);
    lines.emplace_back(contextReplyRules);
    return joined(lines, "\n");
}

std::string TurnContext::beatDescription(const ResolvedScene& scene, double playhead)
{
    if (scene.beats.empty())
        return {};
    std::size_t nearest = 0;
    for (std::size_t index = 1; index < scene.beats.size(); ++index)
        if (std::abs(playhead - scene.beats[index]) < std::abs(playhead - scene.beats[nearest]))
            nearest = index;
    const long long offsetMs = std::llround((playhead - scene.beats[nearest]) * 1000);
    return " Nearest beat: beat " + numbers::integer(static_cast<long long>(nearest) + 1) + " at " +
           contextSeconds(scene.beats[nearest]) + " (" + (offsetMs < 0 ? std::string(contextMinusSign) : "+") +
           numbers::integer(offsetMs < 0 ? -offsetMs : offsetMs) + "ms).";
}

std::optional<std::string> TurnContext::musicSummary() const
{
    const OpenProject& openProject = sources_.openProject;
    if (!openProject.project() || !openProject.project()->music)
        return std::nullopt;
    const AudioAnalysis& music = *openProject.project()->music;
    const std::vector<AudioAnalysis::Phrase> phrases = music.inVideoTime().phrases;
    std::vector<std::string> parts;
    for (std::size_t index = 0; index < phrases.size() && index < contextPhraseLimit; ++index)
        parts.push_back(contextPhraseText(phrases[index]));
    return "Music: " + (music.file ? lastPathComponent(*music.file) : std::string()) + ", " +
           numbers::fixed(music.bpm.value_or(0), 1) + " BPM. Phrases in video time: " + joined(parts, "; ") +
           ".";
}

std::string TurnContext::describe(const Storyboard::Card& card)
{
    std::vector<std::string> parts{"\"" + card.title + "\""};
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"purpose: ", &card.purpose},     {"on screen: ", &card.onScreenText},
        {"visual: ", &card.visual},       {"motion: ", &card.motion},
        {"transition out: ", &card.transition},
    };
    for (const auto& [label, value] : fields)
        if (*value)
            parts.push_back(label + **value);
    return joined(parts, contextDot);
}

} // namespace zoetra
