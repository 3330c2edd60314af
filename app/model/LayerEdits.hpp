#pragma once

#include "app/model/DocumentWrites.hpp"
#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/documents/LayerFields.hpp"
#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/timing/LayerRef.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>
#include <QPointF>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

class Builds;
class EditHistory;
class FileChooser;
class OpenProject;
class Selection;

/// The user's edits of the selected scene's layers: their parameters, fields,
/// visibility, lock, name, order and window, new layers and images, and moves
/// between the scene and the whole video; with the beat queries the timeline
/// uses to snap and label a layer's window.
///
/// Each edit writes the file that holds the layer (the selected scene's, or
/// timeline.json for a whole-video layer) through `DocumentWrites`, which
/// shows the write and queues its label for the next version; a failure
/// becomes the history's error. A layer is named with its list (`LayerRef`):
/// a scene may show a layer of its own and a whole-video layer under the same id.
///
/// It keeps no state of its own: what an edit changes in the selection is
/// asked of the model through its signals. Confined to the main thread.
class LayerEdits : public QObject {
    Q_OBJECT

public:
    /// The playhead on the selected scene's clock.
    using Playhead = std::function<double()>;
    /// The guard of the open project's work, which leaving the project cancels.
    using ProjectWork = std::function<TaskGuard()>;
    /// The project's art direction as it stands; none while it has none.
    using ArtDirectionNow = std::function<std::optional<ArtDirection>()>;

    /// The common fields of a layer (its transform and opacity), from the table of `LayerFields.hpp`.
    using LayerField = zoetra::LayerField;
    /// A position in the beat grid, both counted from 1.
    struct BarBeat {
        int bar = 0;
        int beat = 0;
        friend bool operator==(const BarBeat&, const BarBeat&) = default;
    };

    LayerEdits(OpenProject& openProject, Selection& selection, DocumentWrites& documents, EditHistory& history,
               Builds& builds, std::shared_ptr<FileChooser> fileChooser, Playhead playhead, ProjectWork projectWork,
               ArtDirectionNow artDirection, QObject* parent = nullptr);

    // ---- What the inspector shows ----
    /// The parameters the inspector shows for a layer of the selected scene:
    /// those its type declares, then its other plain properties, by key.
    std::vector<ParamSpec> params(const LayerRef& layer) const;
    /// The layer's "text" parameter of kind string, if it has one.
    std::optional<ParamSpec> textParam(const LayerRef& layer) const;
    /// The layer's value of a parameter, or the parameter's default.
    JSONValue value(const ParamSpec& spec, const LayerRef& layer) const;

    // ---- Edits of one layer ----
    void setParam(const ParamSpec& spec, const LayerRef& layer, JSONValue value);
    void setField(LayerField field, const LayerRef& layer, double value);
    /// Moves a layer to a point of the frame, rounded to whole pixels (halves away from zero).
    void move(const LayerRef& layer, QPointF point);
    void toggleHidden(const LayerRef& layer);
    /// Locking the selected layer deselects it.
    void toggleLocked(const LayerRef& layer);
    /// Renames a layer; a name of white space only changes nothing.
    void rename(const LayerRef& layer, const std::string& name);
    void moveLayer(const LayerRef& layer, long long stackIndex);
    /// Moves a layer between the selected scene and the whole video, recorded as a version at once.
    void toggleWholeVideo(const LayerRef& layer);
    /// Sets the layer's window from times on the selected scene's clock,
    /// written as the start, the end, a beat (when snapping lands near one) or milliseconds.
    void setTiming(const LayerRef& layer, std::optional<double> in, std::optional<double> out, bool snap);

    // ---- The selected layer ----
    /// Copies the selected layer beside it and selects the copy.
    void duplicateSelectedLayer();
    /// Deselects the selected layer and deletes it.
    void deleteSelectedLayer();

    // ---- New layers ----
    /// Adds a layer of `type` at the centre of the selected scene's frame and selects it.
    void addLayer(const std::string& type, std::map<std::string, JSONValue> props);
    /// Adds a Text layer saying `text`, in a colour that reads on the scene's
    /// background: the art direction's ink when it does, else near-black or white.
    void addText(const std::string& text);
    void addShape(const std::string& kind);
    /// Asks for an image, copies it into assets/ and adds it as a layer.
    void addImage();
    /// The extensions the image chooser offers.
    static std::vector<std::string> imageTypes();

    // ---- Beats of the selected scene ----
    /// The beat of the selected scene within 0.06 s of `t`, else `t`.
    double snapped(double t) const;
    /// The bar and beat of the playhead in the selected scene; none before the first beat.
    std::optional<BarBeat> currentBeat() const;
    /// "Bar n" on a bar's first beat, "Beat n" on another beat, none between beats.
    std::optional<std::string> beatLabel(double t) const;

signals:
    /// A layer this object added or duplicated, for the model to select.
    void layerAdded(const LayerRef& layer);
    /// The selected layer is being deleted or locked: the model ends its selection.
    void selectedLayerReleased();

private:
    using SceneEdit = DocumentWrites::SceneEdit;

    /// Edits the file that holds `layer` (none: a new layer, in the scene's file).
    void editLayers(std::string label, const std::optional<LayerRef>& layer, const SceneEdit& edit);
    GuardedTask<> chooseImage(TaskGuard alive);
    void addImageFile(const std::filesystem::path& image);

    OpenProject& openProject_;
    Selection& selection_;
    DocumentWrites& documents_;
    EditHistory& history_;
    Builds& builds_;
    std::shared_ptr<FileChooser> fileChooser_;
    Playhead playhead_;
    ProjectWork projectWork_;
    ArtDirectionNow artDirection_;
    /// Ends only with this object.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
