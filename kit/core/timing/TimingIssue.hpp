#pragma once

#include <string>
#include <string_view>

namespace zoetra {

class JSONValue;

/// One timing problem found while resolving a project: the scene it belongs to
/// (or "video" for a whole-video layer) and the message shown to the user and
/// the agent. The messages are built only by the functions below.
struct TimingIssue {
    std::string sceneId;
    std::string message;

    /// The issue as one line: "<sceneId>: <message>".
    std::string description() const { return sceneId + ": " + message; }

    static TimingIssue fromJSON(const JSONValue& value, const std::string& path = {});
    /// {"sceneId": …, "message": …}
    JSONValue toJSON() const;

    friend bool operator==(const TimingIssue&, const TimingIssue&) = default;

    // The messages. `context` names the place of a failing reference:
    // "cue <name>" or "layer <id> in" / "layer <id> out". Times are seconds.
    static std::string durationIsZero();
    static std::string lengthNeedsGrid();
    static std::string beatsNeedGrid(std::string_view context);
    static std::string barsNeedGrid(std::string_view context);
    static std::string unknownMarker(std::string_view context, std::string_view name);
    static std::string unknownCue(std::string_view name);
    static std::string cueReferencesItself(std::string_view name);
    static std::string cueStartsAfterEnd(std::string_view name, double start, double duration);
    static std::string cueEndsAfterEnd(std::string_view name, double end, double duration);
    static std::string duplicateLayer(std::string_view id);
    static std::string layerEndsBeforeStart(std::string_view id);
    static std::string transitionIntoTooLong();
    static std::string transitionOutTooLong();
    static std::string layerAlsoInVideo(std::string_view id);
};

} // namespace zoetra

template <>
struct std::hash<zoetra::TimingIssue> {
    std::size_t operator()(const zoetra::TimingIssue& issue) const noexcept;
};
