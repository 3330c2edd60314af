/*
 * Shows one parameter group in a collapsible section, replacing that section only when the layer
 * or its parameters, defaults aside, differ from those last built.
 */
#include "app/views/inspector/ParamSection.hpp"

#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/ParamGroups.hpp"

#include <QBoxLayout>

namespace zoetra {

ParamSection::ParamSection(const ParamGroup::Concerns& concerns, InspectorServices services, QString group,
                           QWidget* parent)
    : QWidget(parent), concerns_(concerns), services_(std::move(services)), group_(std::move(group)),
      column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
}

void ParamSection::show(const LayerRef& layer, const std::vector<ParamSpec>& specs)
{
    if (section_ && layerRef_ && layer == *layerRef_ && paramGroups::sameControls(specs, specs_))
        return;
    // Both members are set before the section is made, because the content callback reads them
    // through `this` whenever it runs.
    layerRef_ = layer;
    specs_ = specs;
    delete section_;
    section_ = new InspectorSection(group_, services_.settings,
                                    [this] { return new ParamGroup(concerns_, services_.files, *layerRef_, specs_); });
    column_->addWidget(section_);
}

// Also null before the first `show`, when there is no section yet.
ParamGroup* ParamSection::controls() const { return section_ ? section_->contentAs<ParamGroup>() : nullptr; }

} // namespace zoetra
