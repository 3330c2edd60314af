#pragma once

#include "kit/core/documents/TimeRef.hpp"
#include "kit/core/documents/TimeSpan.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The typed form of `scenes/<id>/scene.json`: the scene's length, background,
/// layers and named cues. Read strictly (see `DocumentReader`): unknown members
/// are ignored, a missing required member or a member of the wrong kind fails the
/// whole document. Absent optional members stay absent; what they mean when the
/// video plays is the timing resolver's business. Program-side edits never write
/// this form back: they go through the order-preserving editors, so members this
/// type does not know survive.
struct SceneDocument {
    /// One layer of a scene, or of the whole video (`Timeline::layers`).
    struct Layer {
        std::string id;                  ///< unique within its scene
        std::optional<std::string> name; ///< display name
        std::string type;                ///< the layer type (web component) that draws it
        std::optional<std::map<std::string, JSONValue>> props; ///< parameters by key, any JSON
        std::optional<double> x;         ///< frame pixels
        std::optional<double> y;
        std::optional<double> scale;
        std::optional<double> rotation;  ///< degrees
        std::optional<double> opacity;   ///< 0 … 1
        std::optional<TimeRef> in;       ///< when it comes on screen
        std::optional<TimeRef> out;      ///< when it leaves the screen
        std::optional<bool> hidden;
        std::optional<bool> locked;

        static Layer fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const Layer&, const Layer&) = default;
    };

    /// One named moment of a scene.
    struct Cue {
        TimeRef at;                        ///< where it starts
        std::optional<TimeSpan> dur;       ///< its length; absent: no length
        std::optional<std::string> easing; ///< the easing curve applied over it

        static Cue fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const Cue&, const Cue&) = default;
    };

    std::string id;
    std::optional<std::string> name;
    TimeSpan duration;
    std::optional<std::string> background; ///< colour text
    std::vector<Layer> layers;             ///< document order; absent or null reads as empty
    std::map<std::string, Cue> cues;       ///< by name; absent or null reads as empty

    /// Reads the document; throws `DocumentError` with the failing value's path.
    static SceneDocument fromJSON(const JSONValue& value);
    /// Every present member; "layers" and "cues" always, even when empty.
    JSONValue toJSON() const;

    friend bool operator==(const SceneDocument&, const SceneDocument&) = default;
};

} // namespace zoetra
