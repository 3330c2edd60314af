#include "app/views/inspector/SceneMotion.hpp"

#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/InspectorHeader.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/MotionFacts.hpp"
#include "app/views/inspector/MotionLayerRow.hpp"
#include "app/views/inspector/QuickPrompts.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/strip/TransitionPicker.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {
namespace {

/// A whole-video layer's key starts with this: a scene may show a layer of its
/// own and a whole-video layer under one id. A scene layer's key is its id.
const QString wholeVideoKey = QStringLiteral("video/");

QString layerKey(const ResolvedScene::Layer& layer)
{
    return (layer.global ? wholeVideoKey : QString()) + QString::fromStdString(layer.id);
}

LayerRef layerOfKey(const QString& key)
{
    if (key.startsWith(wholeVideoKey))
        return LayerRef(key.mid(wholeVideoKey.size()).toStdString(), true);
    return LayerRef(key.toStdString(), false);
}

QStringList topmostFirst(const ResolvedScene& scene)
{
    QStringList keys;
    for (auto layer = scene.layers.rbegin(); layer != scene.layers.rend(); ++layer)
        keys << layerKey(*layer);
    return keys;
}

// The few of the view's concerns the quick prompts draw from.
QuickPrompts::Concerns quickPromptConcerns(const SceneMotion::Concerns& concerns)
{
    return {.selection = concerns.selection,
            .navigation = concerns.navigation,
            .conversation = concerns.conversation,
            .agentAvailability = concerns.agentAvailability,
            .turns = concerns.turns};
}

} // namespace

SceneMotion::SceneMotion(const Concerns& concerns, SettingsStore& settings, std::string sceneId,
                         QWidget* parent)
    : QWidget(parent), concerns_(concerns), settings_(settings), sceneId_(std::move(sceneId)),
      name_(InspectorHeader::title()), motion_(InspectorHeader::subtitle()), cutPlace_(new QVBoxLayout),
      layers_(new InspectorSection(QStringLiteral("Layers"), settings, [this] { return makeRows(); })),
      prompts_(new InspectorSection(QStringLiteral("Ask for motion"), settings,
                                    [this] {
                                        return new QuickPrompts(quickPromptConcerns(concerns_),
                                                                QuickPrompts::scenePrompts());
                                    }))
{
    auto* header = new InspectorHeader;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(name_);
    texts->addWidget(motion_);
    header->row()->addWidget(new BrandTile(QStringLiteral("wind"), 28));
    header->row()->addLayout(texts, 1);

    cutPlace_->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addLayout(cutPlace_);
    column->addWidget(layers_);
    column->addWidget(prompts_);
    refresh();
}

KeyedList* SceneMotion::layerRows() const { return layers_->contentAs<KeyedList>(); }

QuickPrompts* SceneMotion::prompts() const { return prompts_->contentAs<QuickPrompts>(); }

KeyedList* SceneMotion::makeRows()
{
    auto* rows = new KeyedList(
        [this](const QString& key) {
            auto* row = new MotionLayerRow;
            connect(row, &QAbstractButton::clicked, this,
                    [this, key] { concerns_.navigation.select(layerOfKey(key)); });
            return row;
        },
        [this](QWidget* row, const QString& key) {
            const ResolvedScene* scene = concerns_.selection.scene();
            if (const ResolvedScene::Layer* layer = scene ? layerOfKey(key).in(*scene) : nullptr)
                static_cast<MotionLayerRow*>(row)->show(*layer, scene->duration);
        });
    rows->setSpacing(2);
    if (const ResolvedScene* scene = concerns_.selection.scene())
        rows->setKeys(topmostFirst(*scene));
    return rows;
}

void SceneMotion::refresh()
{
    const ResolvedScene* scene = concerns_.selection.scene();
    if (!scene || scene->sceneId != sceneId_)
        return;
    name_->setText(QString::fromStdString(concerns_.openProject.sceneName(sceneId_)));
    motion_->setText(QString::fromStdString(motionFacts::sceneMotionLine(scene->duration)));
    if (KeyedList* rows = layerRows())
        rows->setKeys(topmostFirst(*scene));
    showCut();
}

void SceneMotion::showCut()
{
    const std::optional<std::string> next = motionFacts::nextScene(concerns_.openProject.scenes(), sceneId_);
    const std::optional<std::string> title =
        next ? std::optional("Into " + concerns_.openProject.sceneName(*next)) : std::nullopt;
    if (title == cutTitle_)
        return;
    // Another title is another section, with the open state kept under that title.
    delete cut_;
    cut_ = nullptr;
    cutTitle_ = title;
    if (!title)
        return;
    cut_ = new InspectorSection(QString::fromStdString(*title), settings_, [this] {
        return new TransitionPicker(concerns_.openProject, concerns_.sceneEdits, sceneId_, true);
    });
    cutPlace_->addWidget(cut_);
}

} // namespace zoetra
