#pragma once

#include "app/views/inspector/ParamControls.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace zoetra {

class EditHistory;
class FileChooser;
class LayerEdits;
class OpenProject;
class ProjectFiles;
class Selection;

/// The controls of one group of a layer's parameters: the full-width ones
/// (text, easing, options, image, font) one per row, then the numbers,
/// switches and colours two to a row. Each control is the one
/// `paramControls::controlFor` chooses; every change goes through
/// `LayerEdits::setParam`, and every reload shows the stored values again.
///
///   auto* typography = new ParamGroup(concerns, files, layer.id, specsOfGroup("Typography"));
class ParamGroup : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the controls draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        /// The scene whose layer the group edits.
        const Selection& selection;
        LayerEdits& layerEdits;
        /// Held while a colour is picked, so the picking becomes one version.
        EditHistory& editHistory;
        ProjectFiles& projectFiles;
    };

    ParamGroup(const Concerns& concerns, std::shared_ptr<FileChooser> files, LayerRef layer,
               std::vector<ParamSpec> specs, QWidget* parent = nullptr);

    /// The control of the parameter with `key` (under its caption, if any), or null.
    QWidget* editor(const std::string& key) const;
    /// The row or grid cell that holds it: the caption block, or the control itself when bare.
    QWidget* cell(const std::string& key) const;

private:
    struct Editor {
        ParamSpec spec;
        paramControls::Control control;
        QWidget* widget;
        QWidget* cell;
    };

    Editor makeEditor(const ParamSpec& spec);
    void refresh();
    void commit(const ParamSpec& spec, JSONValue value);

    Concerns concerns_;
    std::shared_ptr<FileChooser> files_;
    LayerRef layer_;
    std::vector<Editor> editors_;
};

} // namespace zoetra
