/*
 * Edits a document's layers, cues and scene members in memory and, through `rewrite`, in its file.
 * The file is parsed into an editor, a callback calls the edit methods, and the result is written
 * only if it differs from what was read. Layer edits work on a copy of the "layers" array and put
 * it back as their last step, so one that throws midway leaves the document as it was. Layer ids
 * are compared by canonical Unicode equality throughout, both for finding a layer and for refusing
 * a taken id.
 */
#include "kit/core/editing/SceneEditor.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// The id of a layer element: the string of an object's first "id" member.
const std::string* layerId(const OrderedJSON& element)
{
    // The returned pointer reaches into `element`, so it is valid only while that element lives
    // unchanged.
    const OrderedJSON* id = element.isObject() ? element.find("id") : nullptr;
    return id && id->isString() ? &id->asString() : nullptr;
}

/// A time value in its written form, as the default JSON encoder spells it.
template <class Time>
OrderedJSON written(const Time& time)
{
    return OrderedJSON::encoding(time.toJSON());
}

// None stays none, which `set` takes as removing the member; a JSON null is a value and is passed
// on as one.
std::optional<OrderedJSON> ordered(const std::optional<JSONValue>& value)
{
    return value ? std::optional<OrderedJSON>(OrderedJSON(*value)) : std::nullopt;
}

OrderedJSON emptyObject()
{
    return OrderedJSON(OrderedJSON::Members{});
}

/// The member's value, or an empty object when it is missing.
OrderedJSON memberOrEmptyObject(const OrderedJSON& object, std::string_view key)
{
    const OrderedJSON* member = object.find(key);
    return member ? *member : emptyObject();
}

} // namespace

SceneEditor::SceneEditor(OrderedJSON document) : document_(std::move(document))
{
    if (!document_.isObject())
        throw EditError::notAnObject();
}

SceneEditor SceneEditor::fromText(std::string_view text)
{
    return SceneEditor(OrderedJSON::parse(text));
}

bool SceneEditor::update(const std::filesystem::path& root, const std::string& file,
                         const std::function<void(SceneEditor&)>& body)
{
    return rewrite(root, file, body).has_value();
}

std::optional<std::string> SceneEditor::rewrite(const std::filesystem::path& root, const std::string& file,
                                                const std::function<void(SceneEditor&)>& body)
{
    // The untouched original is kept for the comparison below, while the editor works on its own
    // copy. If `body` throws, the write is never reached.
    const OrderedJSON original = readOrderedDocument(root, file);
    SceneEditor editor(original);
    body(editor);
    // Documents are compared, not texts, so setting a member to the value it already has writes
    // nothing, even when the file's layout differs from that of `formatted`.
    if (editor.document_ == original)
        return std::nullopt;
    std::string text = editor.document_.formatted();
    writeProjectDocument(root, file, text);
    return text;
}

DocumentChanges SceneEditor::transferLayer(const std::filesystem::path& root, const std::string& from,
                                           const std::string& to, const std::string& id, std::optional<std::size_t> at,
                                           const std::vector<std::string>& dropped)
{
    DocumentChanges moved;
    const auto write = [&](const std::string& file, const std::function<void(SceneEditor&)>& body) {
        if (std::optional<std::string> text = rewrite(root, file, body))
            moved.written.push_back(DocumentChange::written(file, std::move(*text)));
    };
    std::optional<OrderedJSON> layer;
    // This pass only reads: its body leaves the document unchanged, so `update` writes nothing. An
    // unknown id therefore fails before either file is touched.
    update(root, from, [&](SceneEditor& source) {
        layer = source.layerJSON(id);
        if (!layer)
            throw EditError::unknownLayer(id);
    });
    for (const std::string& member : dropped)
        layer->remove(member);
    // Each step reads its file afresh. If the removal fails after the insertion, the layer is in
    // both files. When `from` and `to` name the same file, the insertion meets the id still in the
    // list and throws `duplicateLayer`.
    write(to, [&](SceneEditor& destination) { destination.insertLayerJSON(*layer, at); });
    write(from, [&](SceneEditor& source) { source.removeLayer(id); });
    return moved;
}

// Returns a copy, so a change to it counts only once it is written back with `set`. A document
// without "layers" yields an empty list.
OrderedJSON::Array SceneEditor::layers() const
{
    const OrderedJSON* list = document_.find("layers");
    return list && list->isArray() ? list->asArray() : OrderedJSON::Array{};
}

// The index counts every element, including those that aren't layers: in [null, {"id": "logo"}]
// "logo" is at 1. The first match wins when ids repeat. An "é" stored as one code point matches
// one written as "e" plus a combining accent.
std::optional<std::size_t> SceneEditor::indexOf(const OrderedJSON::Array& list, std::string_view id) const
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const std::string* candidate = layerId(list[i]); candidate && unicode::canonicallyEqual(*candidate, id))
            return i;
    return std::nullopt;
}

void SceneEditor::editLayers(std::string_view id, const std::function<void(OrderedJSON::Array&, std::size_t)>& edit)
{
    OrderedJSON::Array list = layers();
    const std::optional<std::size_t> index = indexOf(list, id);
    if (!index)
        throw EditError::unknownLayer(std::string(id));
    // `edit` may erase, insert or reorder, which can make the index stale, so nothing after this
    // call uses it.
    edit(list, *index);
    document_.set("layers", OrderedJSON(std::move(list)));
}

void SceneEditor::insert(OrderedJSON layer, std::optional<std::size_t> at)
{
    OrderedJSON::Array list = layers();
    // With three layers, `at` 1 makes the new layer the second, while 3, 7 or none append it.
    const std::size_t position = at && *at <= list.size() ? *at : list.size();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(layer));
    document_.set("layers", OrderedJSON(std::move(list)));
}

// Elements without a string id are skipped, so a position in this result is not necessarily an
// index into "layers".
std::vector<std::string> SceneEditor::layerIDs() const
{
    std::vector<std::string> ids;
    for (const OrderedJSON& element : layers())
        if (const std::string* id = layerId(element))
            ids.push_back(*id);
    return ids;
}

std::optional<OrderedJSON> SceneEditor::layerJSON(std::string_view id) const
{
    const OrderedJSON::Array list = layers();
    const std::optional<std::size_t> index = indexOf(list, id);
    return index ? std::optional<OrderedJSON>(list[*index]) : std::nullopt;
}

std::string SceneEditor::nextLayerID(std::string_view prefix) const
{
    const std::vector<std::string> ids = layerIDs();
    const auto used = [&](const std::string& candidate) {
        return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return unicode::canonicallyEqual(id, candidate); });
    };
    std::string candidate(prefix);
    // Takes the first gap rather than the highest number plus one: with "logo" and "logo-3" in
    // use, "logo" gives "logo-2". The loop ends because the list of ids is finite.
    for (long long n = 2; used(candidate); ++n)
        candidate = std::string(prefix) + "-" + numbers::integer(n);
    return candidate;
}

void SceneEditor::setSceneField(std::string_view key, const std::optional<JSONValue>& value)
{
    document_.set(key, ordered(value));
}

void SceneEditor::setDuration(const TimeSpan& span)
{
    document_.set("duration", written(span));
}

void SceneEditor::setLayerField(std::string_view id, std::string_view key, const std::optional<JSONValue>& value)
{
    const std::optional<OrderedJSON> member = ordered(value);
    editLayers(id, [&](OrderedJSON::Array& list, std::size_t index) { list[index].set(key, member); });
}

void SceneEditor::setLayerProp(std::string_view id, std::string_view key, const std::optional<JSONValue>& value)
{
    const std::optional<OrderedJSON> member = ordered(value);
    editLayers(id, [&](OrderedJSON::Array& list, std::size_t index) {
        // The object is copied out, changed and set back. Removing a key from a layer without
        // "props" thus still gives it an empty "props".
        OrderedJSON props = memberOrEmptyObject(list[index], "props");
        props.set(key, member);
        list[index].set("props", std::move(props));
    });
}

void SceneEditor::setLayerWindow(std::string_view id, const Change<TimeRef>& in, const Change<TimeRef>& out)
{
    // Both "leave" and "remove" come out as none here, which is why `touches` has to be checked
    // before each `set` below.
    const auto member = [](const Change<TimeRef>& change) {
        return change.value ? std::optional<OrderedJSON>(written(*change.value)) : std::nullopt;
    };
    const std::optional<OrderedJSON> inValue = member(in);
    const std::optional<OrderedJSON> outValue = member(out);
    editLayers(id, [&](OrderedJSON::Array& list, std::size_t index) {
        if (in.touches)
            list[index].set("in", inValue);
        if (out.touches)
            list[index].set("out", outValue);
    });
}

void SceneEditor::addLayer(const NewLayer& layer, std::optional<std::size_t> at)
{
    const auto ids = layerIDs();
    // Checked before anything is built, because a second layer with an equal id could not be
    // reached: lookups stop at the first match.
    if (std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return unicode::canonicallyEqual(id, layer.id); }))
        throw EditError::duplicateLayer(layer.id);
    OrderedJSON::Members members{{"id", layer.id}};
    if (layer.name)
        members.push_back({"name", *layer.name});
    members.push_back({"type", layer.type});
    // The map iterates in ascending key order.
    JSONValue::Object props(layer.props.begin(), layer.props.end());
    members.push_back({"props", OrderedJSON(JSONValue(std::move(props)))});
    if (layer.x)
        members.push_back({"x", *layer.x});
    if (layer.y)
        members.push_back({"y", *layer.y});
    if (layer.in)
        members.push_back({"in", written(*layer.in)});
    if (layer.out)
        members.push_back({"out", written(*layer.out)});
    insert(OrderedJSON(std::move(members)), at);
}

void SceneEditor::insertLayerJSON(const OrderedJSON& layer, std::optional<std::size_t> at)
{
    // A null here covers both an element that isn't an object and an object without a string id;
    // either way no later lookup could find the layer.
    const std::string* id = layerId(layer);
    if (!id)
        throw EditError::notAnObject();
    if (indexOf(layers(), *id))
        throw EditError::duplicateLayer(*id);
    insert(layer, at);
}

void SceneEditor::moveLayer(std::string_view id, long long to)
{
    editLayers(id, [&](OrderedJSON::Array& list, std::size_t index) {
        // The layer is taken out first, so the clamp uses the shortened list. In [a, b, c, d],
        // moving a to 2 leaves [b, c, d] and gives [b, c, a, d]; 9 is clamped to 3, the end, and
        // −1 to 0.
        OrderedJSON layer = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        const auto position = static_cast<std::ptrdiff_t>(std::clamp<long long>(to, 0, static_cast<long long>(list.size())));
        list.insert(list.begin() + position, std::move(layer));
    });
}

std::string SceneEditor::duplicateLayer(std::string_view id)
{
    // For an id no layer uses, this returns the id itself, and `editLayers` then throws
    // `unknownLayer`. Copying "logo-2" gives "logo-2-2", since the whole id serves as the prefix.
    const std::string newId = nextLayerID(id);
    editLayers(id, [&](OrderedJSON::Array& list, std::size_t index) {
        OrderedJSON copy = list[index];
        copy.set("id", newId);
        // `name` points into `copy`; the new string is complete before `set` replaces the member
        // it was read from.
        if (const OrderedJSON* name = copy.find("name"); name && name->isString())
            copy.set("name", name->asString() + " copy");
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
    });
    return newId;
}

void SceneEditor::removeLayer(std::string_view id)
{
    // Removes only the first match; a later layer with the same id stays and becomes the one that
    // lookups find.
    editLayers(id, [](OrderedJSON::Array& list, std::size_t index) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(index)); });
}

void SceneEditor::setCue(std::string_view name, const std::optional<TimeRef>& at, const Change<TimeSpan>& dur,
                         const Change<std::string>& easing)
{
    const std::optional<OrderedJSON> atValue = at ? std::optional<OrderedJSON>(written(*at)) : std::nullopt;
    const std::optional<OrderedJSON> durValue = dur.value ? std::optional<OrderedJSON>(written(*dur.value)) : std::nullopt;
    // Works from the inside out on copies: the cue is changed, set into "cues", and "cues" set
    // into the document. A cue that doesn't exist yet is created even if no member is given, as an
    // empty object.
    OrderedJSON cues = memberOrEmptyObject(document_, "cues");
    OrderedJSON cue = memberOrEmptyObject(cues, name);
    if (atValue)
        cue.set("at", atValue);
    if (dur.touches)
        cue.set("dur", durValue);
    if (easing.touches)
        cue.set("easing", easing.value ? std::optional<OrderedJSON>(OrderedJSON(*easing.value)) : std::nullopt);
    cues.set(name, std::move(cue));
    document_.set("cues", std::move(cues));
}

void SceneEditor::removeCue(std::string_view name)
{
    // In a document without "cues" the empty object set below is itself a change, so `rewrite`
    // writes the file even though no cue was removed.
    OrderedJSON cues = memberOrEmptyObject(document_, "cues");
    cues.remove(name);
    document_.set("cues", std::move(cues));
}

} // namespace zoetra
