#include "app/views/inspector/DesignTab.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/inspector/InspectorPanel.hpp"

#include <QBoxLayout>

namespace zoetra {

DesignTab::Shown DesignTab::shown(const AppModel& model)
{
    if (const ResolvedScene::Layer* layer = model.selectedLayer())
        return {Shown::Kind::layer, layer->id, layer->global};
    if (const ResolvedScene* scene = model.selectedScene())
        return {Shown::Kind::scene, scene->sceneId};
    return {};
}

DesignTab::DesignTab(AppModel& model, Inspectors inspectors, QWidget* parent)
    : QScrollArea(parent), model_(model), inspectors_(std::move(inspectors)), column_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("Design"));
    setAccessibleName(objectName());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->setLayout(column_);
    column_->setContentsMargins(0, 0, 0, 16);
    column_->setSpacing(0);
    column_->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);

    for (auto change : {&ProjectTiming::projectChanged, &ProjectTiming::scenesChanged})
        connect(&model_.timing(), change, this, &DesignTab::follow);
    for (auto change : {&Selection::sceneIdChanged, &Selection::layerChanged})
        connect(&model_.selection(), change, this, &DesignTab::follow);
    follow();
}

void DesignTab::follow()
{
    const Shown now = shown(model_);
    if (panel_ && now == shown_) {
        panel_->refresh();
        return;
    }
    if (panel_) {
        // Kept inside the tab until it goes, so it never outlives the model.
        panel_->hide();
        column_->removeWidget(panel_);
        panel_->deleteLater();
        panel_ = nullptr;
    }
    shown_ = now;
    if (now.kind == Shown::Kind::layer && inspectors_.layer)
        panel_ = inspectors_.layer(LayerRef(now.id, now.wholeVideo));
    else if (now.kind == Shown::Kind::scene && inspectors_.scene)
        panel_ = inspectors_.scene(now.id);
    if (panel_)
        column_->insertWidget(0, panel_);
}

} // namespace zoetra
