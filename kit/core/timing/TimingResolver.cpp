#include "kit/core/timing/TimingResolver.hpp"

#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/text/UnicodeText.hpp"
#include "kit/core/timing/ResolvedLayerFields.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace zoetra {
namespace {

constexpr double tolerance = 1e-6;   // seconds
constexpr double beatSnap = 1e-4;    // a fraction of one beat
// Beat times are kept to the millisecond: a beat that close to a scene's start
// or end is on it, not a beat outside the scene.
constexpr double keptPrecision = 0.001 + 1e-9; // seconds
constexpr std::string_view defaultBackground = "#ffffff";

/// How far a cue may run past its scene's end unreported: less than one frame
/// of the video never shows, so a cue that ends or starts within it is as good
/// as on time (beats a millisecond off the music's end land there).
double unseenOverrun(double fps)
{
    return fps > 0 && std::isfinite(fps) ? std::max(1 / fps - tolerance, tolerance) : tolerance;
}

/// Names in documents are compared as canonically equivalent text; keys read
/// from JSON objects are already in normal form C.
std::string canonical(std::string_view name)
{
    return unicode::isAscii(name) ? std::string(name) : unicode::nfc(name);
}

template <class T>
const T* lookup(const std::map<std::string, T>& map, std::string_view name)
{
    const auto found = map.find(canonical(name));
    return found == map.end() ? nullptr : &found->second;
}

std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

/// The fractional index of time x among ascending times, the first and last
/// intervals extended outwards. Nothing for an empty list, for a time before a
/// one-entry list, and where equal neighbouring times would divide by zero.
std::optional<double> position(double x, const std::vector<double>& times)
{
    const std::size_t n = times.size();
    if (n == 0 || (n == 1 && x < times[0]))
        return std::nullopt;
    if (n == 1)
        return 0.0;
    if (x <= times[0])
        return finite((x - times[0]) / (times[1] - times[0]));
    if (x >= times[n - 1])
        return finite(double(n - 1) + (x - times[n - 1]) / (times[n - 1] - times[n - 2]));
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        (times[mid] <= x ? lo : hi) = mid;
    }
    return finite(double(lo) + (x - times[lo]) / (times[hi] - times[lo]));
}

/// The time at a fractional index: the inverse of `position`.
std::optional<double> timeAt(double p, const std::vector<double>& times)
{
    const std::size_t n = times.size();
    if (n == 0 || !std::isfinite(p))
        return std::nullopt;
    if (n == 1)
        return times[0];
    if (p <= 0)
        return finite(times[0] + p * (times[1] - times[0]));
    if (p >= double(n - 1))
        return finite(times[n - 1] + (p - double(n - 1)) * (times[n - 1] - times[n - 2]));
    const auto i = static_cast<std::size_t>(std::floor(p));
    return finite(times[i] + (p - double(i)) * (times[i + 1] - times[i]));
}

/// The times of `times` that fall within a scene, moved into scene time.
std::vector<double> withinScene(const std::vector<double>& times, double start, double duration)
{
    std::vector<double> result;
    for (const double time : times) {
        const double local = time - start;
        if (local >= -keptPrecision && local <= duration + keptPrecision)
            result.push_back(std::clamp(local, 0.0, duration));
    }
    return result;
}

/// The working state of one scene's resolution.
class SceneContext {
public:
    SceneContext(const TimingResolver& resolver, const SceneDocument& document, double start)
        : resolver_(resolver), document_(document), start_(start)
    {
    }

    ResolvedScene resolve();
    std::vector<TimingIssue> takeIssues() { return std::move(issues_); }

private:
    void report(std::string message) { issues_.push_back(TimingIssue{document_.id, std::move(message)}); }

    double time(const TimeRef& ref, const std::string& context);
    double gridTime(double number, const std::vector<double>& times, const std::string& context, bool bars);
    std::optional<double> span(const TimeSpan& length, double from);
    std::optional<ResolvedScene::Span> cue(const std::string& name);
    ResolvedScene::Layer layer(const SceneDocument::Layer& source);

    const TimingResolver& resolver_;
    const SceneDocument& document_;
    double start_;
    std::vector<TimingIssue> issues_;
    double duration_ = 0;
    std::map<std::string, ResolvedScene::Span> cueCache_;
    std::set<std::string> resolving_;
};

double SceneContext::gridTime(double number, const std::vector<double>& times, const std::string& context, bool bars)
{
    if (const std::optional<double> p = position(start_, times)) {
        const double nearest = std::round(*p);
        const std::optional<double> nearestTime = timeAt(nearest, times);
        const bool onNearest =
            std::fabs(nearest - *p) <= beatSnap || (nearestTime && std::fabs(*nearestTime - start_) <= keptPrecision);
        const double first = onNearest ? nearest : std::ceil(*p);
        if (const std::optional<double> t = timeAt(first + number - 1, times))
            return *t - start_;
    }
    report(bars ? TimingIssue::barsNeedGrid(context) : TimingIssue::beatsNeedGrid(context));
    return 0;
}

double SceneContext::time(const TimeRef& ref, const std::string& context)
{
    switch (ref.kind()) {
    case TimeRef::Kind::ms:
        return ref.number() / 1000;
    case TimeRef::Kind::beat:
        return gridTime(ref.number(), resolver_.grid().beats, context, false);
    case TimeRef::Kind::bar:
        return gridTime(ref.number(), resolver_.grid().downbeats, context, true);
    case TimeRef::Kind::cue: {
        const std::optional<ResolvedScene::Span> span = cue(ref.name());
        if (!span)
            return 0;
        return ref.edge() == TimeRef::Edge::start ? span->start : span->end;
    }
    case TimeRef::Kind::marker:
        if (const double* marker = lookup(resolver_.markers(), ref.name()))
            return *marker - start_;
        report(TimingIssue::unknownMarker(context, ref.name()));
        return 0;
    case TimeRef::Kind::start:
        return 0;
    case TimeRef::Kind::end:
        return duration_;
    }
    return 0;
}

std::optional<double> SceneContext::span(const TimeSpan& length, double from)
{
    if (length.kind() == TimeSpan::Kind::ms)
        return length.number() / 1000;
    const std::vector<double>& times =
        length.kind() == TimeSpan::Kind::beats ? resolver_.grid().beats : resolver_.grid().downbeats;
    const double origin = start_ + from;
    if (const std::optional<double> p = position(origin, times))
        if (const std::optional<double> t = timeAt(*p + length.number(), times))
            return *t - origin;
    report(TimingIssue::lengthNeedsGrid());
    return std::nullopt;
}

std::optional<ResolvedScene::Span> SceneContext::cue(const std::string& name)
{
    const std::string key = canonical(name);
    if (const auto cached = cueCache_.find(key); cached != cueCache_.end())
        return cached->second;
    const SceneDocument::Cue* source = lookup(document_.cues, key);
    if (!source) {
        report(TimingIssue::unknownCue(name));
        return std::nullopt;
    }
    if (resolving_.count(key)) {
        report(TimingIssue::cueReferencesItself(name));
        return std::nullopt;
    }
    resolving_.insert(key);
    const double start = time(source->at, "cue " + name);
    double end = start;
    if (source->dur)
        end = start + span(*source->dur, start).value_or(0);
    const ResolvedScene::Span result{start, end};
    cueCache_[key] = result;
    resolving_.erase(key);
    return result;
}

ResolvedScene::Layer SceneContext::layer(const SceneDocument::Layer& source)
{
    const Timeline& timeline = resolver_.timeline();
    ResolvedScene::Layer result;
    result.id = source.id;
    result.name = source.name ? *source.name : ParamSpec::humanize(source.id);
    result.type = source.type;
    result.props = source.props.value_or(std::map<std::string, JSONValue>{});
    for (const LayerFieldInfo& field : layerFields)
        result.*resolvedMember(field.field) = (source.*documentMember(field.field))
                                                   .value_or(defaultValue(field, double(timeline.width),
                                                                          double(timeline.height)));
    result.in = source.in ? time(*source.in, "layer " + source.id + " in") : 0;
    result.out = source.out ? time(*source.out, "layer " + source.id + " out") : duration_;
    result.hidden = source.hidden.value_or(false);
    result.locked = source.locked.value_or(false);
    if (result.out < result.in)
        report(TimingIssue::layerEndsBeforeStart(source.id));
    return result;
}

ResolvedScene SceneContext::resolve()
{
    const double length = span(document_.duration, 0).value_or(0);
    duration_ = length > 0 ? length : 0; // negative and NaN count as 0
    if (duration_ == 0)
        report(TimingIssue::durationIsZero());

    const double overrun = unseenOverrun(resolver_.timeline().fps);
    for (const auto& [name, source] : document_.cues) {
        const std::optional<ResolvedScene::Span> resolved = cue(name);
        if (!resolved)
            continue;
        if (resolved->start > duration_ + overrun)
            report(TimingIssue::cueStartsAfterEnd(name, resolved->start, duration_));
        else if (resolved->end > duration_ + overrun)
            report(TimingIssue::cueEndsAfterEnd(name, resolved->end, duration_));
    }

    ResolvedScene scene;
    std::set<std::string> seen;
    for (const SceneDocument::Layer& source : document_.layers) {
        if (!seen.insert(source.id).second)
            report(TimingIssue::duplicateLayer(source.id));
        scene.layers.push_back(layer(source));
    }

    const Timeline& timeline = resolver_.timeline();
    scene.sceneId = document_.id;
    scene.start = start_;
    scene.duration = duration_;
    scene.fps = timeline.fps;
    scene.width = timeline.width;
    scene.height = timeline.height;
    scene.background = document_.background.value_or(std::string(defaultBackground));
    scene.cues = cueCache_;
    for (const auto& [name, source] : document_.cues)
        if (source.easing)
            scene.cueEasings[name] = *source.easing;
    scene.beats = withinScene(resolver_.grid().beats, start_, duration_);
    scene.downbeats = withinScene(resolver_.grid().downbeats, start_, duration_);
    return scene;
}

/// The length of a transition out of a scene ending at video time `end`, counted
/// back from the cut for beats and bars; 0 when it cannot be measured.
double transitionLength(const TimeSpan& length, double end, const BeatGrid& grid)
{
    double seconds = 0;
    if (length.kind() == TimeSpan::Kind::ms) {
        seconds = length.number() / 1000;
    } else {
        const std::vector<double>& times = length.kind() == TimeSpan::Kind::beats ? grid.beats : grid.downbeats;
        if (const std::optional<double> p = position(end, times))
            if (const std::optional<double> t = timeAt(*p - length.number(), times))
                seconds = end - *t;
    }
    return seconds > 0 ? seconds : 0;
}

} // namespace

TimingResolver::TimingResolver(Timeline timeline, BeatGrid grid, std::map<std::string, double> markers)
    : timeline_(std::move(timeline)), grid_(std::move(grid)), markers_(std::move(markers))
{
}

ResolvedVideo TimingResolver::resolveVideo(const std::vector<SceneDocument>& documents) const
{
    ResolvedVideo video;
    double cursor = 0;
    std::optional<ResolvedScene::Transition> pending;
    const std::map<std::string, Timeline::Transition> noTransitions;
    const auto& transitions = timeline_.transitions ? *timeline_.transitions : noTransitions;

    for (const SceneDocument& document : documents) {
        SceneContext context(*this, document, cursor);
        ResolvedScene scene = context.resolve();
        for (TimingIssue& issue : context.takeIssues())
            video.issues.push_back(std::move(issue));
        if (pending) {
            scene.transitionIn = pending;
            if (pending->duration > scene.duration - tolerance)
                video.issues.push_back(TimingIssue{document.id, TimingIssue::transitionIntoTooLong()});
        }
        pending.reset();
        const Timeline::Transition* out = lookup(transitions, document.id);
        if (out && document.id != documents.back().id) {
            const double length = transitionLength(out->dur, cursor + scene.duration, grid_);
            if (length > scene.duration - tolerance)
                video.issues.push_back(TimingIssue{document.id, TimingIssue::transitionOutTooLong()});
            pending = ResolvedScene::Transition{out->type, std::min(scene.duration, length)};
        }
        cursor += scene.duration - (pending ? pending->duration : 0);
        video.scenes.push_back(std::move(scene));
    }
    video.duration = cursor;

    if (timeline_.layers && !timeline_.layers->empty()) {
        const SceneDocument whole{std::string(videoScope), std::nullopt, TimeSpan::ms(cursor * 1000), std::nullopt,
                                  *timeline_.layers, {}};
        SceneContext context(*this, whole, 0);
        for (ResolvedScene::Layer& layer : context.resolve().layers) {
            layer.global = true;
            video.layers.push_back(std::move(layer));
        }
        for (TimingIssue& issue : context.takeIssues())
            if (issue.message.find(TimingIssue::durationIsZero()) == std::string::npos)
                video.issues.push_back(std::move(issue));
    }

    for (ResolvedScene& scene : video.scenes) {
        std::set<std::string> ownIds;
        for (const ResolvedScene::Layer& layer : scene.layers)
            ownIds.insert(layer.id);
        for (const ResolvedScene::Layer& layer : video.layers) {
            if (!(scene.start + tolerance < layer.out && layer.in < scene.start + scene.duration - tolerance))
                continue;
            if (ownIds.count(layer.id))
                video.issues.push_back(TimingIssue{scene.sceneId, TimingIssue::layerAlsoInVideo(layer.id)});
            ResolvedScene::Layer copy = layer;
            copy.in -= scene.start;
            copy.out -= scene.start;
            scene.layers.push_back(std::move(copy));
        }
    }
    return video;
}

std::pair<std::vector<ResolvedScene>, std::vector<TimingIssue>>
TimingResolver::resolve(const std::vector<SceneDocument>& documents) const
{
    ResolvedVideo video = resolveVideo(documents);
    return {std::move(video.scenes), std::move(video.issues)};
}

} // namespace zoetra
