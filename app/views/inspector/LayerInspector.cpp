#include "app/views/inspector/LayerInspector.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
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
    LayerInspectorLayerFields(const LayerInspector::Concerns& concerns, const ResolvedScene::Layer& layer)
        : opacity(new TransformGrid(concerns.layerEdits, concerns.selection, LayerRef::of(layer),
                                    transformFields::opacity())),
          flags(new LayerFlagsRow(concerns.layerEdits, layer))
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

ResolvedScene::Layer layerOrBlank(const Selection& selection)
{
    const ResolvedScene::Layer* layer = selection.layer();
    return layer ? *layer : ResolvedScene::Layer{};
}

} // namespace

LayerInspector::LayerInspector(const Concerns& concerns, InspectorServices services, LayerRef layer,
                               QWidget* parent)
    : InspectorPanel(parent), concerns_(concerns), layerRef_(std::move(layer)),
      header_(new LayerHeader(concerns.layerEdits, layerOrBlank(concerns.selection))),
      sections_(new KeyedList(
          [this, services](const QString& group) {
              return new ParamSection(concerns_, services, group);
          },
          [](QWidget*, const QString&) {})),
      transform_(new InspectorSection(QStringLiteral("Transform"), services.settings,
                                      [this] {
                                          return new TransformGrid(concerns_.layerEdits, concerns_.selection, layerRef_,
                                                                   transformFields::transform());
                                      })),
      layer_(new InspectorSection(QStringLiteral("Layer"), services.settings, [this] {
          return new LayerInspectorLayerFields(concerns_, layerOrBlank(concerns_.selection));
      }))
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
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.layerTypes)
            refresh();
    });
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
    const ResolvedScene::Layer* layer = concerns_.selection.layer();
    if (!layer || !layerRef_.names(*layer))
        return;
    header_->setLayer(*layer);
    const std::vector<paramGroups::Group> groups = paramGroups::designGroups(concerns_.layerEdits.params(layerRef_));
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
