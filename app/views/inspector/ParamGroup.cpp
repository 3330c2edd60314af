/*
 * Builds one widget per parameter, loads the stored values into it and sends edits back to the
 * model. The constructor has `makeEditor` create each widget and record it in `editors_`;
 * `refresh` then walks that list and sets the values. Edits go the other way: a widget's callback
 * calls `commit`, which hands the value to `LayerEdits`. `commit` does not touch the widgets
 * itself; they are set again when the project reports a change to this layer's props.
 */
#include "app/views/inspector/ParamGroup.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/AssetField.hpp"
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/ColorField.hpp"
#include "app/views/inspector/EasingPicker.hpp"
#include "app/views/inspector/OptionPicker.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/SwitchToggle.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "app/views/inspector/TwoColumns.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/fonts/WeightPicker.hpp"

#include <QGridLayout>
#include <QVBoxLayout>

#include <functional>

namespace zoetra {
namespace {

QStringList paramOptionList(const ParamSpec& spec)
{
    QStringList options;
    for (const std::string& option : spec.options)
        options << QString::fromStdString(option);
    return options;
}

FontLibrary::Root paramProjectRoot(const OpenProject& openProject)
{
    // With no project open, the root is empty.
    return openProject.project() ? FontLibrary::Root(openProject.project()->root) : std::nullopt;
}

} // namespace

// `concerns_` copies references, not objects, so the model parts behind them must outlive the
// group. `specs` is needed only during construction, as each editor keeps its own copy.
ParamGroup::ParamGroup(const Concerns& concerns, std::shared_ptr<FileChooser> files, LayerRef layer,
                       std::vector<ParamSpec> specs, QWidget* parent)
    : QWidget(parent), concerns_(concerns), files_(std::move(files)), layer_(std::move(layer))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    const paramControls::Layout split = paramControls::layout(specs);
    for (const ParamSpec& spec : split.fullWidth)
        stack->addWidget(makeEditor(spec).cell);
    if (!split.compact.empty()) {
        auto* grid = new QWidget;
        QGridLayout* columns = twoColumns::grid(8);
        grid->setLayout(columns);
        for (std::size_t index = 0; index < split.compact.size(); ++index)
            twoColumns::place(*columns, int(index), makeEditor(split.compact[index]).cell);
        stack->addWidget(grid);
    }
    // The scene is read when the change arrives, so the test follows the current selection. With
    // no scene selected, or for a change elsewhere, the widgets are left as they are. Passing
    // `this` as the context ends the connection when the group is destroyed.
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        const std::optional<std::string>& scene = concerns_.selection.sceneId();
        if (scene && change.layerField(*scene, layer_, "props"))
            refresh();
    });
    // Weight pickers, switches and font pickers are created without a value, so this first refresh
    // is what gives them one.
    refresh();
}

ParamGroup::Editor ParamGroup::makeEditor(const ParamSpec& spec)
{
    using paramControls::Control;
    const paramControls::ParamControl shown = paramControls::controlFor(spec, concerns_.layerEdits.value(spec, layer_));
    // The callbacks capture `spec` by value: they outlive the reference, which points into the
    // constructor's local `split`.
    const auto commitText = [this, spec](const QString& text) { commit(spec, text.toStdString()); };
    const auto commitNumber = [this, spec](double number) { commit(spec, number); };
    const QString text = QString::fromStdString(shown.text);
    QWidget* widget = nullptr;
    switch (shown.control) {
    case Control::textArea: {
        auto* area = new TextArea(text, commitText);
        area->editor()->setAccessibleName(QString::fromStdString(spec.label)); // its label, not what it holds
        widget = area;
        break;
    }
    case Control::weightPicker:
        widget = new WeightPicker(commitNumber);
        break;
    case Control::numberField: {
        const paramControls::NumberField& field = shown.numberField;
        // Step, range, style and icon are set only here. `refresh` passes just the number, so a
        // changed declaration needs a new group.
        widget = new ScrubField({{}, QString::fromStdString(field.icon), field.step, field.range, field.style},
                                shown.number, commitNumber);
        break;
    }
    case Control::toggle: {
        auto* toggle = new SwitchToggle(QString::fromStdString(spec.label));
        connect(toggle, &SwitchToggle::clicked, this, [this, spec](bool on) { commit(spec, on); });
        widget = toggle;
        break;
    }
    case Control::colorField: {
        auto* field = new ColorField(text, commitText);
        // `hold` at the start is paired with either `release` or `cancelHold` at the end, while
        // the colours themselves go through `commitText`.
        connect(field, &ColorField::pickStarted, &concerns_.editHistory, &EditHistory::hold);
        connect(field, &ColorField::pickEnded, &concerns_.editHistory, &EditHistory::release);
        connect(field, &ColorField::pickCancelled, &concerns_.editHistory, &EditHistory::cancelHold);
        widget = field;
        break;
    }
    case Control::easingPicker:
        widget = new EasingPicker(shown.text, [this, spec](const std::string& name) { commit(spec, name); });
        break;
    case Control::optionPicker:
        widget = new OptionPicker(text, paramOptionList(spec), commitText);
        break;
    case Control::assetField:
        widget = new AssetField(concerns_.openProject, concerns_.projectFiles, files_, text, commitText);
        break;
    case Control::fontPicker:
        widget = new FontPicker(FontLibrary::shared(), files_,
                                std::bind_front(&ProjectFiles::importFont, &concerns_.projectFiles), commitText);
        break;
    }
    // Without a caption the cell and the widget are the same pointer, so `editor` and `cell`
    // return the same widget.
    QWidget* cell = shown.captioned ? new Captioned(QString::fromStdString(spec.label), widget) : widget;
    editors_.push_back({spec, shown.control, widget, cell});
    return editors_.back();
}

void ParamGroup::refresh()
{
    using paramControls::Control;
    for (const Editor& editor : editors_) {
        const auto shown = paramControls::controlFor(editor.spec, concerns_.layerEdits.value(editor.spec, layer_));
        const QString text = QString::fromStdString(shown.text);
        // The casts rely on `control` having been recorded together with the widget it describes.
        // A new control needs a case here and in `makeEditor`, creating and casting to the same
        // type.
        switch (editor.control) {
        case Control::textArea:
            static_cast<TextArea*>(editor.widget)->setText(text);
            break;
        case Control::weightPicker:
            static_cast<WeightPicker*>(editor.widget)->setValue(shown.number);
            break;
        case Control::numberField:
            static_cast<ScrubField*>(editor.widget)->setValue(shown.number);
            break;
        case Control::toggle:
            static_cast<SwitchToggle*>(editor.widget)->setChecked(shown.on);
            break;
        case Control::colorField:
            static_cast<ColorField*>(editor.widget)->setHex(text);
            break;
        case Control::easingPicker:
            static_cast<EasingPicker*>(editor.widget)->setValue(shown.text);
            break;
        case Control::optionPicker:
            static_cast<OptionPicker*>(editor.widget)->setValue(text, paramOptionList(editor.spec));
            break;
        case Control::assetField:
            static_cast<AssetField*>(editor.widget)->setValue(text);
            break;
        case Control::fontPicker: {
            auto* picker = static_cast<FontPicker*>(editor.widget);
            // The root is looked up on each refresh, so the picker gets the root of the project
            // open at that time before it gets its value.
            picker->setRoot(paramProjectRoot(concerns_.openProject));
            picker->setValue(text);
            break;
        }
        }
    }
}

void ParamGroup::commit(const ParamSpec& spec, JSONValue value)
{
    concerns_.layerEdits.setParam(spec, layer_, std::move(value));
}

QWidget* ParamGroup::editor(const std::string& key) const
{
    // If two specs shared a key, the first one created would be found, and full-width editors are
    // created before compact ones.
    for (const Editor& editor : editors_)
        if (editor.spec.key == key)
            return editor.widget;
    return nullptr;
}

QWidget* ParamGroup::cell(const std::string& key) const
{
    for (const Editor& editor : editors_)
        if (editor.spec.key == key)
            return editor.cell;
    return nullptr;
}

} // namespace zoetra
