#include "app/views/inspector/DesignTab.hpp"

#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/InspectorPanel.hpp"
#include "app/views/kit/Looks.hpp"

#include <QBoxLayout>
#include <QScrollBar>

namespace zoetra {

DesignTab::Shown DesignTab::shown(const Selection& selection)
{
    if (const ResolvedScene::Layer* layer = selection.layer())
        return {Shown::Kind::layer, layer->id, layer->global};
    if (const ResolvedScene* scene = selection.scene())
        return {Shown::Kind::scene, scene->sceneId};
    return {};
}

DesignTab::DesignTab(const OpenProject& openProject, const Selection& selection, Inspectors inspectors, QWidget* parent)
    : QScrollArea(parent), selection_(selection), inspectors_(std::move(inspectors)), column_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("Design"));
    setAccessibleName(objectName());
    setFrameShape(QFrame::NoFrame);
    // Its fields are the stops; the tab scrolls to the one the keyboard is on.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    looks::setSlim(*verticalScrollBar());
    setWidgetResizable(true);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->setLayout(column_);
    column_->setContentsMargins(0, 0, 0, 16);
    column_->setSpacing(0);
    column_->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);

    connect(&openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            follow();
    });
    for (auto change : {&Selection::sceneIdChanged, &Selection::layerChanged})
        connect(&selection_, change, this, &DesignTab::follow);
    follow();
}

void DesignTab::follow()
{
    const Shown now = shown(selection_);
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
