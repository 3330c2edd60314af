#pragma once

#include "app/views/inspector/InspectorServices.hpp"
#include "app/views/inspector/ParamGroup.hpp"
#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <string>
#include <vector>

class QVBoxLayout;

namespace zoetra {
class InspectorSection;

/// One parameter group of a layer as a collapsible section titled with the
/// group's name, holding the group's controls. The controls are kept (and
/// follow the model's values themselves) while the group's parameters stay
/// the same, and made anew when they change.
class ParamSection : public QWidget {
    Q_OBJECT
public:
    ParamSection(const ParamGroup::Concerns& concerns, InspectorServices services, QString group,
                 QWidget* parent = nullptr);

    void show(const LayerRef& layer, const std::vector<ParamSpec>& specs);
    InspectorSection* section() const { return section_; }
    /// The controls; null while the section is closed.
    ParamGroup* controls() const;

private:
    ParamGroup::Concerns concerns_;
    InspectorServices services_;
    QString group_;
    QVBoxLayout* column_;
    InspectorSection* section_ = nullptr;
    std::optional<LayerRef> layerRef_;
    std::vector<ParamSpec> specs_;
};

} // namespace zoetra
