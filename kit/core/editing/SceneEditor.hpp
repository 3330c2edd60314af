#pragma once

#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/documents/TimeRef.hpp"
#include "kit/core/documents/TimeSpan.hpp"
#include "kit/core/editing/EditError.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The program's editor of one scene document (`scenes/<id>/scene.json`) and of
/// the whole-video layers of `timeline.json`: both are objects with a "layers"
/// array. It edits the order-preserving document, changing only the members an
/// operation names; every other member, unknown ones included, keeps its value
/// and place.
///
/// A layer is an element of "layers" that is an object whose first "id" member
/// holds a string; other elements are never matched and keep their places.
///
///   SceneEditor::update(root, "scenes/intro/scene.json", [](SceneEditor& scene) { scene.setLayerField("logo", "x", 960); });
class SceneEditor {
public:
    /// What an edit does with one optional member: leave it, remove it, or set it.
    template <class T>
    struct Change {
        static Change leave() { return {}; }
        static Change remove() { return {true, std::nullopt}; }
        static Change set(T value) { return {true, std::move(value)}; }

        bool touches = false;  ///< false: leave the member alone
        std::optional<T> value; ///< with `touches`: the new value, or none to remove it
    };

    /// A new layer for `addLayer`. Its members are written in this order: "id",
    /// "name" (when given), "type", "props" (keys ascending, {} when empty),
    /// "x" and "y" (when given), "in" and "out" (when given).
    struct NewLayer {
        std::string id;
        std::string type;
        std::optional<std::string> name{};
        std::map<std::string, JSONValue> props{};
        std::optional<double> x{};
        std::optional<double> y{};
        std::optional<TimeRef> in{};
        std::optional<TimeRef> out{};
    };

    /// Wraps a document; throws `EditError::notAnObject` unless it is an object.
    explicit SceneEditor(OrderedJSON document);
    /// Parses the text (`OrderedJSON::ParseError` passes through), then as above.
    static SceneEditor fromText(std::string_view text);

    /// Reads the project document `file` under `root`, lets `body` edit it, and
    /// writes it back atomically in the program's layout only when the document
    /// changed. Returns whether it wrote. Any failure (reading, invalid UTF-8,
    /// parsing, not an object, the body's own, a link on the way to the file
    /// when it is written) passes through and leaves the file untouched.
    static bool update(const std::filesystem::path& root, const std::string& file,
                       const std::function<void(SceneEditor&)>& body);
    /// As `update`, returning the text written; none when the document did not change.
    static std::optional<std::string> rewrite(const std::filesystem::path& root, const std::string& file,
                                              const std::function<void(SceneEditor&)>& body);

    /// Moves the layer `id` from one file to another (a scene and `timeline.json`,
    /// either way), inserting it at `at` (the end when absent) without the
    /// members named in `dropped` (a layer moved to a new home loses its "in"
    /// and "out"). The layer is inserted into the destination before it is
    /// removed from the source, so it is never lost: when the destination
    /// already holds that id the call fails with `duplicateLayer` and neither
    /// file changes. Returns what it wrote.
    static DocumentChanges transferLayer(const std::filesystem::path& root, const std::string& from, const std::string& to,
                              const std::string& id,
                              std::optional<std::size_t> at = std::nullopt,
                              const std::vector<std::string>& dropped = {});

    const OrderedJSON& document() const { return document_; }
    /// The document in the program's layout.
    std::string text() const { return document_.formatted(); }

    /// The ids of all layers, in list order, duplicates included.
    std::vector<std::string> layerIDs() const;
    /// A copy of the first layer with this id, all members in order.
    std::optional<OrderedJSON> layerJSON(std::string_view id) const;
    /// The prefix when no layer uses it, else the prefix followed by "-2", "-3", … .
    std::string nextLayerID(std::string_view prefix) const;

    /// Sets (in place, or appended) or removes the document's member `key`.
    void setSceneField(std::string_view key, const std::optional<JSONValue>& value);
    /// Sets "duration" to the span's written form. Throws `JSONValue::EncodeError`
    /// for a length that is not a finite number.
    void setDuration(const TimeSpan& span);
    /// Sets or removes one member of a layer.
    void setLayerField(std::string_view id, std::string_view key, const std::optional<JSONValue>& value);
    /// Sets or removes one member of a layer's "props" (created when missing; left
    /// as it is when it is not an object).
    void setLayerProp(std::string_view id, std::string_view key, const std::optional<JSONValue>& value);
    /// Changes a layer's "in", then its "out".
    void setLayerWindow(std::string_view id, const Change<TimeRef>& in, const Change<TimeRef>& out);
    /// Inserts a new layer at `at` (an index into "layers"; the end when absent or
    /// past it). Throws `duplicateLayer` when the id is taken.
    void addLayer(const NewLayer& layer, std::optional<std::size_t> at = std::nullopt);
    /// Inserts a complete layer object as `layerJSON` gives it. Throws `notAnObject`
    /// unless it is an object whose first "id" holds a string, `duplicateLayer` when
    /// that id is taken.
    void insertLayerJSON(const OrderedJSON& layer, std::optional<std::size_t> at = std::nullopt);
    /// Moves a layer to `to`, an index into the list without it, clamped.
    void moveLayer(std::string_view id, long long to);
    /// Copies a layer right after itself with the id `nextLayerID(id)` and, when
    /// its name is a string, the name followed by " copy". Returns the new id.
    std::string duplicateLayer(std::string_view id);
    void removeLayer(std::string_view id);
    /// Edits the cue `name` in "cues" (both created when missing; values inside one
    /// that is not an object are left alone). `at` absent leaves "at" as it is.
    void setCue(std::string_view name, const std::optional<TimeRef>& at, const Change<TimeSpan>& dur,
                const Change<std::string>& easing);
    /// Removes the cue `name`; "cues" is written back (an empty one when missing).
    void removeCue(std::string_view name);

private:
    OrderedJSON::Array layers() const;
    std::optional<std::size_t> indexOf(const OrderedJSON::Array& list, std::string_view id) const;
    /// Runs `edit` on a copy of the layer list with the target's index, then
    /// writes the list back; throws `unknownLayer` when there is no such layer.
    void editLayers(std::string_view id, const std::function<void(OrderedJSON::Array&, std::size_t)>& edit);
    void insert(OrderedJSON layer, std::optional<std::size_t> at);

    OrderedJSON document_;
};

} // namespace zoetra
