/*
 * Stacks a selected layer's header, on-screen timing, motion controls and quick prompts in one
 * column and keeps them in step with the model. The constructor leaves an empty place for the
 * motion section and calls refresh(), which fills it. Later calls read the selection again, update
 * the header and timing in place, and replace the motion section only when its set of controls has
 * changed. Sections get their content from callbacks that read this view's members, so those must
 * be set before a section is made.
 */
#include "app/views/inspector/LayerMotion.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/LayerHeader.hpp"
#include "app/views/inspector/MotionFacts.hpp"
#include "app/views/inspector/OnScreenFields.hpp"
#include "app/views/inspector/ParamGroup.hpp"
#include "app/views/inspector/ParamGroups.hpp"
#include "app/views/inspector/QuickPrompts.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {
namespace {

// The header needs a layer at construction, when the selection may have none; a blank one then
// takes its place.
ResolvedScene::Layer selectedOrBlank(const Selection& selection)
{
    const ResolvedScene::Layer* layer = selection.layer();
    return layer ? *layer : ResolvedScene::Layer{};
}

// The few of the view's concerns each view in it draws from.

ParamGroup::Concerns paramGroupConcerns(const LayerMotion::Concerns& concerns)
{
    return {.openProject = concerns.openProject,
            .selection = concerns.selection,
            .layerEdits = concerns.layerEdits,
            .editHistory = concerns.editHistory,
            .projectFiles = concerns.projectFiles};
}

QuickPrompts::Concerns quickPromptConcerns(const LayerMotion::Concerns& concerns)
{
    return {.selection = concerns.selection,
            .navigation = concerns.navigation,
            .conversation = concerns.conversation,
            .agentAvailability = concerns.agentAvailability,
            .turns = concerns.turns};
}

} // namespace

LayerMotion::LayerMotion(const Concerns& concerns, InspectorServices services, LayerRef layer,
                         QWidget* parent)
    : QWidget(parent), concerns_(concerns), services_(std::move(services)), layerRef_(std::move(layer)),
      header_(new LayerHeader(concerns.layerEdits, selectedOrBlank(concerns.selection))),
      onScreen_(new InspectorSection(QStringLiteral("On screen"), services_.settings,
                                     [this] {
                                         auto* fields = new OnScreenFields;
                                         const Selection& selection = concerns_.selection;
                                         // Fields made when the section opens get their times
                                         // here, since refresh() only reaches fields that already
                                         // exist.
                                         if (selection.layer() && selection.scene())
                                             fields->show(*selection.layer(), *selection.scene());
                                         return fields;
                                     })),
      motionPlace_(new QVBoxLayout),
      prompts_(new InspectorSection(QStringLiteral("Ask for motion"), services_.settings,
                                    [this] {
                                        return new QuickPrompts(quickPromptConcerns(concerns_),
                                                                QuickPrompts::layerPrompts());
                                    }))
{
    motionPlace_->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(onScreen_);
    // This layout holds the motion section's position, so a rebuilt section lands between the
    // timing and the prompts instead of at the column's end.
    column->addLayout(motionPlace_);
    column->addWidget(prompts_);
    refresh();
}

OnScreenFields* LayerMotion::onScreen() const { return onScreen_->contentAs<OnScreenFields>(); }

QLabel* LayerMotion::withoutMotion() const
{
    return motion_ && motionSpecs_.empty() ? motion_->contentAs<QLabel>() : nullptr;
}

QuickPrompts* LayerMotion::prompts() const { return prompts_->contentAs<QuickPrompts>(); }

QWidget* LayerMotion::motionContent()
{
    if (!motionSpecs_.empty())
        return new ParamGroup(paramGroupConcerns(concerns_), services_.files, layerRef_, motionSpecs_);
    const ResolvedScene::Layer* layer = concerns_.selection.layer();
    const std::string_view text = motionFacts::withoutMotionText(layer ? std::string_view(layer->type) : "");
    // A string_view need not end in a null, so the size is passed along with the data.
    QLabel* label = plainLabel(brand::systemFont(11.5), semantic::secondaryText(),
                               QString::fromUtf8(text.data(), qsizetype(text.size())));
    label->setWordWrap(true);
    return label;
}

void LayerMotion::refresh()
{
    const ResolvedScene::Layer* layer = concerns_.selection.layer();
    const ResolvedScene* scene = concerns_.selection.scene();
    // Once the selection has moved to another layer, or to none, this view keeps what it last
    // showed rather than taking on a layer that layerRef_ doesn't name.
    if (!layer || !scene || !layerRef_.names(*layer))
        return;
    header_->setLayer(*layer);
    if (OnScreenFields* fields = onScreen())
        fields->show(*layer, *scene);
    std::vector<ParamSpec> specs = paramGroups::motionSpecs(concerns_.layerEdits.params(layerRef_));
    // Leaving a section with the same controls alone keeps its widgets and their state. motion_ is
    // null on the first call, which forces a build even when there are no specs at all.
    if (motion_ && paramGroups::sameControls(specs, motionSpecs_))
        return;
    // Stored first because the callback below builds the content from motionSpecs_.
    motionSpecs_ = std::move(specs);
    // Deleting the old widget also takes it out of motionPlace_; on the first call the pointer is
    // null and nothing happens.
    delete motion_;
    motion_ = new InspectorSection(QStringLiteral("Motion"), services_.settings, [this] { return motionContent(); });
    motionPlace_->addWidget(motion_);
}

} // namespace zoetra
