#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// One scene expressed in seconds, as `TimingResolver` produces it. `start` is
/// video time; every other time here is scene time (0 is the scene's first frame).
///
/// JSON form: an object whose members are the field names ("transitionIn" left
/// out when absent); layers, spans and transitions likewise.
struct ResolvedScene {
    /// The transition from the previous scene.
    struct Transition {
        std::string type;    ///< the timeline's type word, unchanged
        double duration = 0; ///< the overlap with the previous scene, in seconds

        static Transition fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const Transition&, const Transition&) = default;
    };

    /// A resolved cue. `end` equals `start` for a cue without a (measurable) length.
    struct Span {
        double start = 0;
        double end = 0;

        static Span fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const Span&, const Span&) = default;
    };

    /// A layer with its placement defaults filled in and its window in seconds.
    /// `in` and `out` are not clamped: they may lie outside the scene, and `out`
    /// may precede `in`.
    struct Layer {
        std::string id;
        std::string name; ///< the document's, or the id made readable
        std::string type;
        std::map<std::string, JSONValue> props;
        double x = 0; ///< frame pixels; the frame's centre by default
        double y = 0;
        double scale = 1;
        double rotation = 0; ///< degrees
        double opacity = 1;
        double in = 0;
        double out = 0;
        bool hidden = false;
        bool locked = false;
        bool global = false; ///< a whole-video layer (or a copy of one placed in a scene)

        static Layer fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const Layer&, const Layer&) = default;
    };

    std::string sceneId;
    double start = 0; ///< video time
    std::optional<Transition> transitionIn;
    double duration = 0; ///< never negative
    double fps = 0;
    long long width = 0;
    long long height = 0;
    std::string background; ///< "#ffffff" when the document has none
    std::map<std::string, Span> cues;
    std::map<std::string, std::string> cueEasings;
    /// The scene's own layers in document order, then the whole-video layers that
    /// overlap it, windows moved into scene time.
    std::vector<Layer> layers;
    std::vector<double> beats;     ///< the grid's beats within the scene, scene time
    std::vector<double> downbeats; ///< likewise for the downbeats

    /// The first layer with this id (a scene's own layer wins over a whole-video
    /// copy), or nullptr.
    const Layer* layer(std::string_view id) const;

    /// Reads the JSON form; every member is required except "transitionIn".
    static ResolvedScene fromJSON(const JSONValue& value, const std::string& path = {});
    /// Fails with `JSONValue::EncodeError` when encoded if a time is not finite.
    JSONValue toJSON() const;

    friend bool operator==(const ResolvedScene&, const ResolvedScene&) = default;
};

} // namespace zoetra
