/*
 * Reads and edits the layers of the selected scene. Most edits go through `editLayers`, which
 * takes a label and a function on a `SceneEditor` and picks the document to change: the video's
 * for a whole-video layer, otherwise the scene's. `toggleWholeVideo` stands apart, because it
 * moves a layer between those two documents and records a version of the project itself. Layer
 * pointers come from the current selection, so methods copy the ids and flags they need before an
 * edit or a signal, and tell listeners of new or released layers by signal.
 */
#include "app/model/LayerEdits.hpp"

#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "kit/core/documents/LookColors.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/text/Contrast.hpp"
#include "kit/core/text/TextCase.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/core/timing/BeatGrid.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <set>

namespace zoetra {
namespace {

using Window = SceneEditor::Change<TimeRef>;

/// The inspector's kind for an undeclared property; none for arrays, objects and null.
std::optional<ParamSpec::Kind> plainPropertyKind(const JSONValue& value)
{
    if (value.isBool())
        return ParamSpec::Kind::boolean;
    if (value.isNumber())
        return ParamSpec::Kind::number;
    if (!value.isString())
        return std::nullopt;
    const std::string& text = value.asString();
    // Length and the leading `#` decide, not the digits: "#ff8800" and "#f80" are colours, while
    // "#ff88" is a plain string.
    const bool colour = text.starts_with('#') && (text.size() == 7 || text.size() == 4);
    return colour ? ParamSpec::Kind::color : ParamSpec::Kind::string;
}

/// The written form of one side of a layer's window, on a clock from 0 to `limit`.
TimeRef windowReference(double t, double limit, const std::vector<double>& beats, bool snap)
{
    // The inner maximum keeps the upper bound from falling below 0, which `std::clamp` does not
    // allow.
    t = std::clamp(t, 0.0, std::max(limit, 0.0));
    // Times within half a millisecond of either edge are written as the edge itself, so they
    // follow it if the length changes later. The start is tested first and wins when the window
    // has no length.
    if (t <= 0.0005)
        return TimeRef::start();
    if (t >= limit - 0.0005)
        return TimeRef::end();
    // Beats are numbered from 1 in the documents while `beatNear` gives an index from 0, so index
    // 3 is written as beat 4. With no beat near, the time falls through to whole milliseconds:
    // 1.2344 becomes 1234.
    if (snap)
        if (const auto beat = beatNear(beats, t))
            return TimeRef::beat(static_cast<double>(*beat + 1));
    return TimeRef::ms(std::round(t * 1000));
}

/// The file name in `folder` for a copy of `name`: the name itself while free,
/// else the stem, "-", the first free number from 2 and the extension.
std::filesystem::path freeAssetName(const std::filesystem::path& folder, const std::filesystem::path& name)
{
    std::filesystem::path destination = folder / name;
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    std::error_code ignored;
    // `exists` follows links and reports a dangling one as absent, so links are tested separately
    // to keep their names from being reused. With "logo.png" and "logo-2.png" taken, the result is
    // "logo-3.png".
    for (int n = 2; std::filesystem::exists(destination, ignored) || std::filesystem::is_symlink(destination, ignored);
         ++n)
        destination = folder / (stem + "-" + std::to_string(n) + extension);
    return destination;
}

/// The image's width in pixels; none when it cannot be read.
std::optional<double> imageWidth(const std::filesystem::path& file)
{
    QImageReader reader(QString::fromStdString(file.string()));
    // The size comes from the image's header, without decoding the pixels; an unreadable file
    // gives an invalid size.
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0)
        return size.width();
    return std::nullopt;
}

} // namespace

LayerEdits::LayerEdits(OpenProject& openProject, Selection& selection, DocumentWrites& documents, EditHistory& history,
                       Builds& builds, std::shared_ptr<FileChooser> fileChooser, Playhead playhead,
                       ProjectWork projectWork, ArtDirectionNow artDirection, QObject* parent)
    : QObject(parent), openProject_(openProject), selection_(selection), documents_(documents), history_(history),
      builds_(builds), fileChooser_(std::move(fileChooser)), playhead_(std::move(playhead)),
      projectWork_(std::move(projectWork)), artDirection_(std::move(artDirection))
{
}

// ---- The one road of layer edits ----

void LayerEdits::editLayers(std::string label, const std::optional<LayerRef>& ref, const SceneEdit& edit)
{
    if (!selection_.sceneId() || !openProject_.project())
        return;
    // Copied, so the id stays good whatever the edit does to the selection.
    const std::string sceneId = *selection_.sceneId();
    // Without a reference, or with one that names no layer in the scene, the edit goes to the
    // scene's document.
    const ResolvedScene::Layer* layer = ref ? selection_.layerInScene(*ref) : nullptr;
    if (layer && layer->global)
        documents_.editVideoLayers(std::move(label), edit);
    else
        documents_.editScene(sceneId, std::move(label), edit);
}

// ---- What the inspector shows ----

std::vector<ParamSpec> LayerEdits::params(const LayerRef& ref) const
{
    const ResolvedScene::Layer* layer = selection_.layerInScene(ref);
    if (!layer)
        return {};
    const std::map<std::string, LayerTypeInfo>& types = openProject_.layerTypes();
    const auto type = types.find(layer->type);
    // Declared parameters come first, in their declared order; a layer of an unknown type starts
    // with none and shows just its plain properties.
    std::vector<ParamSpec> specs = type == types.end() ? std::vector<ParamSpec>{} : type->second.params;
    std::set<std::string> declared;
    for (const ParamSpec& spec : specs)
        declared.insert(spec.key);
    // The props map keeps its keys in ascending order.
    for (const auto& [key, value] : layer->props) {
        // A declared property already has its row, and a second one for the same key would show it
        // twice.
        if (declared.contains(key))
            continue;
        if (const auto kind = plainPropertyKind(value))
            specs.push_back(ParamSpec::make(key, *kind, ParamSpec::humanize(key), value));
    }
    return specs;
}

std::optional<ParamSpec> LayerEdits::textParam(const LayerRef& layer) const
{
    // Moving out of `spec` is fine because `params` returns a fresh list that lives as long as the
    // loop. An undeclared "text" property counts too, unless its value reads as a colour.
    for (ParamSpec& spec : params(layer))
        if (spec.key == "text" && spec.kind == ParamSpec::Kind::string)
            return std::move(spec);
    return std::nullopt;
}

// ---- Parameters and fields ----

JSONValue LayerEdits::value(const ParamSpec& spec, const LayerRef& ref) const
{
    // A property the layer does not set shows the default of its parameter.
    if (const ResolvedScene::Layer* layer = selection_.layerInScene(ref))
        if (const auto found = layer->props.find(spec.key); found != layer->props.end())
            return found->second;
    return spec.defaultValue;
}

void LayerEdits::setParam(const ParamSpec& spec, const LayerRef& layer, JSONValue value)
{
    // The label is the text the edit is recorded under; a parameter labelled "Font size" gives
    // "Changed font size".
    const std::string label = spec.key == "text" ? "Edited text" : "Changed " + textcase::lowercased(spec.label);
    editLayers(label, layer, [&](SceneEditor& editor) { editor.setLayerProp(layer.id, spec.key, value); });
}

void LayerEdits::setField(LayerField field, const LayerRef& layer, double value)
{
    const LayerFieldInfo& info = layerField(field);
    editLayers(std::string(info.editLabel), layer,
               [&](SceneEditor& editor) { editor.setLayerField(layer.id, info.key, JSONValue(value)); });
}

void LayerEdits::move(const LayerRef& layer, QPointF point)
{
    // Both coordinates go into one edit, so a drag is recorded once and not as two steps. They are
    // rounded to whole numbers: 12.6 becomes 13.
    editLayers("Moved", layer, [&](SceneEditor& editor) {
        editor.setLayerField(layer.id, layerField(LayerField::x).key, JSONValue(std::round(point.x())));
        editor.setLayerField(layer.id, layerField(LayerField::y).key, JSONValue(std::round(point.y())));
    });
}

// ---- Visibility, locking, names and order ----

void LayerEdits::toggleHidden(const LayerRef& ref)
{
    const ResolvedScene::Layer* layer = selection_.layerInScene(ref);
    if (!layer)
        return;
    // State and id are copied first, so the edit does not read through a pointer into the scene it
    // is changing.
    const bool hidden = layer->hidden;
    const std::string layerId = layer->id;
    editLayers(hidden ? "Showed layer" : "Hid layer", LayerRef::of(*layer), [&](SceneEditor& editor) {
        // Showing a layer passes no value instead of false, since visible is the state without the
        // field.
        editor.setLayerField(layerId, "hidden", hidden ? std::nullopt : std::optional(JSONValue(true)));
    });
}

void LayerEdits::toggleLocked(const LayerRef& ref)
{
    const ResolvedScene::Layer* layer = selection_.layerInScene(ref);
    if (!layer)
        return;
    const bool locked = layer->locked;
    // Copied before the signal below, whose listeners may change the selection that `layer` was
    // looked up through.
    const std::string layerId = layer->id;
    if (!locked && selection_.layer() == layer) {
        // A locked layer never stays selected.
        emit selectedLayerReleased();
    }
    editLayers(locked ? "Unlocked layer" : "Locked layer", LayerRef::of(*layer), [&](SceneEditor& editor) {
        editor.setLayerField(layerId, "locked", locked ? std::nullopt : std::optional(JSONValue(true)));
    });
}

void LayerEdits::rename(const LayerRef& layer, const std::string& name)
{
    const std::string trimmed = trimmingWhitespace(name);
    // A name of nothing but whitespace is ignored, and the layer keeps the one it has.
    if (trimmed.empty())
        return;
    editLayers("Renamed layer", layer,
               [&](SceneEditor& editor) { editor.setLayerField(layer.id, "name", JSONValue(trimmed)); });
}

void LayerEdits::moveLayer(const LayerRef& layer, long long stackIndex)
{
    editLayers("Reordered layers", layer, [&](SceneEditor& editor) { editor.moveLayer(layer.id, stackIndex); });
}

void LayerEdits::duplicateSelectedLayer()
{
    if (!selection_.layerRef())
        return;
    // A copy, because the edit and the signal's listeners may change the selection.
    const LayerRef original = *selection_.layerRef();
    std::optional<std::string> copy;
    editLayers("Duplicated layer", original, [&](SceneEditor& editor) { copy = editor.duplicateLayer(original.id); });
    // `copy` stays empty when the edit did not run or made no duplicate. The new reference keeps
    // the original's `wholeVideo` flag, as the duplicate is in the same document.
    if (copy)
        emit layerAdded(LayerRef(*copy, original.wholeVideo));
}

void LayerEdits::deleteSelectedLayer()
{
    if (!selection_.layerRef())
        return;
    const LayerRef deleted = *selection_.layerRef();
    // The selection is let go before the layer disappears, so listeners do not keep a reference to
    // a removed layer. `deleted` was copied above because this signal may clear the selection.
    emit selectedLayerReleased();
    editLayers("Deleted layer", deleted, [&](SceneEditor& editor) { editor.removeLayer(deleted.id); });
}

// ---- New layers ----

void LayerEdits::addLayer(const std::string& type, std::map<std::string, JSONValue> props)
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene)
        return;
    // New layers start at the centre of the scene: (960, 540) in one of 1920 by 1080.
    const double x = static_cast<double>(scene->width) * 0.5;
    const double y = static_cast<double>(scene->height) * 0.5;
    std::optional<std::string> added;
    // No reference is passed, so the layer lands in the scene's document, which is why the
    // reference announced below is not a whole-video one.
    editLayers("Added " + textcase::lowercased(ParamSpec::humanize(type)), std::nullopt, [&](SceneEditor& editor) {
        SceneEditor::NewLayer layer;
        layer.id = editor.nextLayerID(textcase::lowercased(type));
        layer.type = type;
        // Type "Shape" with the id "shape" is named "Shape"; with the id "shape-2" the part after
        // the last dash is added, giving "Shape 2".
        layer.name = ParamSpec::humanize(type);
        // Only a number the id was given goes into the name: "lower-third" stays "Lower third".
        if (layer.id.size() > textcase::lowercased(type).size())
            *layer.name += " " + layer.id.substr(layer.id.rfind('-') + 1);
        // The properties are moved out here, so this edit can run only once.
        layer.props = std::move(props);
        layer.x = x;
        layer.y = y;
        editor.addLayer(layer);
        // Set inside the edit, so it stays empty, and no layer is announced, when the edit did not
        // run.
        added = layer.id;
    });
    if (added)
        emit layerAdded(LayerRef(*added, false));
}

void LayerEdits::addText(const std::string& text)
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene)
        return;
    // The brand's ink is offered only when the art direction has a palette; otherwise the colour
    // is picked from the scene's background alone.
    const std::optional<ArtDirection> art = artDirection_();
    const std::optional<hexColor::RGB> brandInk =
        art && !art->palette.empty() ? std::optional(LookColors::of(*art).ink) : std::nullopt;
    const hexColor::RGB ink = contrast::readableInk(hexColor::read(scene->background), brandInk);
    addLayer("Text", {{"text", JSONValue(text)}, {"color", JSONValue(hexColor::written(ink))}});
}

void LayerEdits::addShape(const std::string& kind)
{
    addLayer("Shape", {{"shape", JSONValue(kind)}, {"width", JSONValue(360)}, {"height", JSONValue(360)}});
}

void LayerEdits::addImage()
{
    // The dialog runs as a detached task under `alive_`, so this call returns before anything is
    // chosen.
    if (openProject_.project())
        detach(chooseImage(alive_).plain());
}

GuardedTask<> LayerEdits::chooseImage(TaskGuard)
{
    const auto chosen = co_await fileChooser_->chooseFile("Add Image", imageTypes());
    // The project is checked again because it may have been closed while the dialog was open, and
    // `addImageFile` reads it without a check.
    if (chosen && openProject_.project())
        addImageFile(*chosen);
}

std::vector<std::string> LayerEdits::imageTypes() { return {"png", "jpg", "jpeg", "gif", "webp", "svg"}; }

void LayerEdits::addImageFile(const std::filesystem::path& image)
{
    const std::filesystem::path assets = openProject_.project()->root / "assets";
    std::filesystem::path destination;
    // The file is copied before the layer is added, so the layer's `src` names a file that exists.
    // If any step fails, the error goes to the history and no layer is added.
    try {
        std::filesystem::create_directories(assets);
        destination = freeAssetName(assets, image.filename());
        std::filesystem::copy_file(image, destination);
    } catch (const std::exception& error) {
        history_.fail(error.what());
        return;
    }
    // The layer takes the image's own width up to 800, or 600 when it cannot be read: 1920 gives
    // 800, 320 stays 320.
    const double width = std::round(std::min(imageWidth(destination).value_or(600), 800.0));
    // The path is relative to the project folder and uses the copy's name, which may differ from
    // the chosen file's.
    addLayer("Image", {{"src", JSONValue("assets/" + destination.filename().string())}, {"width", JSONValue(width)}});
}

// ---- The whole video ----

void LayerEdits::toggleWholeVideo(const LayerRef& ref)
{
    const ResolvedScene::Layer* layer = selection_.layerInScene(ref);
    if (!selection_.sceneId() || !openProject_.project() || !layer)
        return;
    // Everything needed from `layer`, its flag, its id and whether it is selected, is read before
    // the documents change.
    const bool global = layer->global;
    const std::string layerId = layer->id;
    const bool wasSelected = selection_.layer() == layer;
    const std::string sceneId = *selection_.sceneId();
    const std::string sceneFile = scenePaths::document(sceneId);
    const std::string videoFile = "timeline.json";
    const bool moved = documents_.apply([&](const std::filesystem::path& root) {
        // The direction follows the old flag: a whole-video layer goes from the timeline to this
        // scene, a scene layer the other way.
        return SceneEditor::transferLayer(root, global ? videoFile : sceneFile, global ? sceneFile : videoFile, layerId,
                                          std::nullopt, {"in", "out"});
    });
    if (!moved)
        return;
    // The move touches two documents, so it is recorded as a version of the project instead of an
    // edit to one scene.
    history_.recordProjectVersion(global ? "Moved layer into this scene" : "Showed layer in all scenes");
    // A reference includes the whole-video flag, so the old one no longer names the moved layer;
    // it is selected again with the flag flipped.
    if (wasSelected)
        selection_.selectLayer(LayerRef(layerId, !global));
    // A whole-video layer shows in other scenes as well, so each scene's picture may have changed.
    // The loop runs over a copy, which stays valid if the list is replaced meanwhile.
    for (const ResolvedScene& each : std::vector<ResolvedScene>(openProject_.scenes()))
        builds_.refreshThumbnail(each.sceneId, projectWork_());
}

// ---- Timing ----

void LayerEdits::setTiming(const LayerRef& ref, std::optional<double> in, std::optional<double> out, bool snap)
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene || !openProject_.project())
        return;
    const ResolvedScene::Layer* layer = ref.in(*scene);
    const bool global = layer && layer->global;
    // Callers give times on the scene's clock, but a whole-video layer's window is kept on the
    // video's. In a scene starting at 10, a time of 2 becomes 12, is limited by the end of the
    // last scene and snaps to the project's beats.
    const double offset = global ? scene->start : 0;
    const double limit = global ? openProject_.scenes().back().start + openProject_.scenes().back().duration : scene->duration;
    const std::vector<double>& beats = global ? openProject_.project()->grid.beats : scene->beats;
    const auto side = [&](const std::optional<double>& t) {
        // A side that was not given is left as it stands in the document.
        return t ? Window::set(windowReference(offset + *t, limit, beats, snap)) : Window::leave();
    };
    const Window inSide = side(in);
    const Window outSide = side(out);
    editLayers("Retimed layer", ref, [&](SceneEditor& editor) {
        editor.setLayerWindow(ref.id, inSide, Window::leave());
        editor.setLayerWindow(ref.id, Window::leave(), outSide);
    });
}

double LayerEdits::snapped(double t) const
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene)
        return t;
    const auto beat = beatNear(scene->beats, t);
    // With no beat near enough the time comes back unchanged.
    return beat ? scene->beats[*beat] : t;
}

std::optional<LayerEdits::BarBeat> LayerEdits::currentBeat() const
{
    const ResolvedScene* scene = selection_.scene();
    const double playhead = playhead_();
    // Before the first beat there is no position to show. The half millisecond lets a playhead
    // that falls just short of a beat through rounding count as on it.
    if (!scene || scene->beats.empty() || playhead + 0.0005 < scene->beats.front())
        return std::nullopt;
    // Finds the last beat at or before the playhead. With beats at 0, 0.5, 1, 1.5 and 2, four to
    // the bar, a playhead of 2.1 gives index 4, which is bar 2, beat 1.
    const auto after = std::upper_bound(scene->beats.begin(), scene->beats.end(), playhead + 0.0005);
    const long long index = (after - scene->beats.begin()) - 1;
    const long long perBar = openProject_.beatsPerBar();
    return BarBeat{static_cast<int>(index / perBar + 1), static_cast<int>(index % perBar + 1)};
}

std::optional<std::string> LayerEdits::beatLabel(double t) const
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene)
        return std::nullopt;
    for (std::size_t j = 0; j < scene->beats.size(); ++j) {
        // Only a time that lies on a beat, within half a millisecond, gets a label.
        if (std::abs(scene->beats[j] - t) >= 0.0005)
            continue;
        const long long perBar = openProject_.beatsPerBar();
        const long long index = static_cast<long long>(j);
        // The first beat of a bar is labelled by its bar, the others by their count from the
        // scene's first beat, not within the bar. At four to the bar, index 4 is "Bar 2" and index
        // 5 is "Beat 6".
        if (index % perBar == 0)
            return "Bar " + std::to_string(index / perBar + 1);
        return "Beat " + std::to_string(index + 1);
    }
    return std::nullopt;
}

} // namespace zoetra
