#include "app/views/inspector/LayerInspector.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/LayerFlagsRow.hpp"
#include "app/views/inspector/LayerHeader.hpp"
#include "app/views/inspector/ParamGroups.hpp"
#include "app/views/inspector/ParamSection.hpp"
#include "app/views/inspector/TransformGrid.hpp"
#include "app/views/kit/KeyedList.hpp"

#include <QBoxLayout>

namespace zoetra {
namespace {

/// The "Layer" section's content: the opacity field above the flags.
class LayerInspectorLayerFields : public QWidget {
public:
    LayerInspectorLayerFields(AppModel& model, const ResolvedScene::Layer& layer)
        : opacity(new TransformGrid(model.layerEdits(), model.selection(), LayerRef::of(layer),
                                    transformFields::opacity())),
          flags(new LayerFlagsRow(model.layerEdits(), layer))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(9);
        column->addWidget(opacity);
        column->addWidget(flags);
    }

    TransformGrid* opacity;
    LayerFlagsRow* flags;
};

ResolvedScene::Layer layerOrBlank(const AppModel& model)
{
    const ResolvedScene::Layer* layer = model.selectedLayer();
    return layer ? *layer : ResolvedScene::Layer{};
}

} // namespace

LayerInspector::LayerInspector(AppModel& model, InspectorServices services, LayerRef layer, QWidget* parent)
    : InspectorPanel(parent), model_(model), layerRef_(std::move(layer)),
      header_(new LayerHeader(model.layerEdits(), layerOrBlank(model))),
      sections_(new KeyedList([this, services](const QString& group) { return new ParamSection(model_, services, group); },
                              [](QWidget*, const QString&) {})),
      transform_(new InspectorSection(QStringLiteral("Transform"), services.settings,
                                      [this] {
                                          return new TransformGrid(model_.layerEdits(), model_.selection(), layerRef_,
                                                                   transformFields::transform());
                                      })),
      layer_(new InspectorSection(QStringLiteral("Layer"), services.settings,
                                  [this] { return new LayerInspectorLayerFields(model_, layerOrBlank(model_)); }))
{
    sections_->setSpacing(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(sections_);
    column->addWidget(transform_);
    column->addWidget(layer_);
    // The parameters of a layer type arrive when the scene runtime reports them.
    connect(&model_.timing(), &ProjectTiming::layerTypesChanged, this, &LayerInspector::refresh);
    refresh();
}

TransformGrid* LayerInspector::transform() const { return transform_->contentAs<TransformGrid>(); }

TransformGrid* LayerInspector::opacity() const
{
    auto* fields = layer_->contentAs<LayerInspectorLayerFields>();
    return fields ? fields->opacity : nullptr;
}

LayerFlagsRow* LayerInspector::flags() const
{
    auto* fields = layer_->contentAs<LayerInspectorLayerFields>();
    return fields ? fields->flags : nullptr;
}

void LayerInspector::refresh()
{
    const ResolvedScene::Layer* layer = model_.selectedLayer();
    if (!layer || !layerRef_.names(*layer))
        return;
    header_->setLayer(*layer);
    const std::vector<paramGroups::Group> groups = paramGroups::designGroups(model_.layerEdits().params(layerRef_));
    QStringList names;
    for (const paramGroups::Group& group : groups)
        names << QString::fromStdString(group.name);
    sections_->setKeys(names);
    for (const paramGroups::Group& group : groups)
        static_cast<ParamSection*>(sections_->row(QString::fromStdString(group.name)))->show(layerRef_, group.specs);
    if (TransformGrid* fields = transform())
        fields->refresh(*layer);
    if (TransformGrid* field = opacity())
        field->refresh(*layer);
    if (LayerFlagsRow* row = flags())
        row->refresh(*layer);
}

} // namespace zoetra
