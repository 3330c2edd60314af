#include "kit/core/timing/TimingIssue.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/json/HashCombine.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/text/Numbers.hpp"

namespace zoetra {
namespace {

/// A time as "%.3fs" writes it: "2.500s".
std::string seconds(double value)
{
    return numbers::fixed(value, 3) + "s";
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

constexpr std::string_view noGrid = " but the project has no beat grid (add audio or a tempo)";

} // namespace

TimingIssue TimingIssue::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return TimingIssue{reader.required("sceneId").string(), reader.required("message").string()};
}

JSONValue TimingIssue::toJSON() const
{
    return JSONValue::object({{"sceneId", sceneId}, {"message", message}});
}

std::string TimingIssue::durationIsZero()
{
    return "duration resolves to 0s";
}

std::string TimingIssue::lengthNeedsGrid()
{
    return "duration uses beats/bars" + std::string(noGrid);
}

std::string TimingIssue::beatsNeedGrid(std::string_view context)
{
    return std::string(context) + ": uses beats" + std::string(noGrid);
}

std::string TimingIssue::barsNeedGrid(std::string_view context)
{
    return std::string(context) + ": uses bars" + std::string(noGrid);
}

std::string TimingIssue::unknownMarker(std::string_view context, std::string_view name)
{
    return std::string(context) + ": unknown marker " + quoted(name);
}

std::string TimingIssue::unknownCue(std::string_view name)
{
    return "unknown cue " + quoted(name);
}

std::string TimingIssue::cueReferencesItself(std::string_view name)
{
    return "cue " + quoted(name) + " references itself";
}

std::string TimingIssue::cueStartsAfterEnd(std::string_view name, double start, double duration)
{
    return "cue " + quoted(name) + " starts at " + seconds(start) + ", after the scene ends (" + seconds(duration) + ")";
}

std::string TimingIssue::cueEndsAfterEnd(std::string_view name, double end, double duration)
{
    return "cue " + quoted(name) + " ends at " + seconds(end) + ", after the scene ends (" + seconds(duration)
           + ") \u2014 it never completes";
}

std::string TimingIssue::duplicateLayer(std::string_view id)
{
    return "two layers are called " + quoted(id);
}

std::string TimingIssue::layerEndsBeforeStart(std::string_view id)
{
    return "layer " + std::string(id) + " ends before it starts";
}

std::string TimingIssue::transitionIntoTooLong()
{
    return "the transition into this scene is longer than the scene";
}

std::string TimingIssue::transitionOutTooLong()
{
    return "the transition out of this scene is longer than the scene";
}

std::string TimingIssue::layerAlsoInVideo(std::string_view id)
{
    return "layer " + quoted(id) + " also exists in the whole video";
}

} // namespace zoetra

std::size_t std::hash<zoetra::TimingIssue>::operator()(const zoetra::TimingIssue& issue) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, issue.sceneId);
    zoetra::hashCombine(seed, issue.message);
    return seed;
}
