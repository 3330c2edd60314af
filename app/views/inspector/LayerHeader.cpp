#include "app/views/inspector/LayerHeader.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/views/inspector/EllipsisMenu.hpp"
#include "app/views/inspector/LayerCommands.hpp"
#include "app/views/kit/LayerStyle.hpp"
#include "app/views/timeline/TypeTile.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace zoetra {

LayerHeader::LayerHeader(LayerEdits& edits, const ResolvedScene::Layer& layer, QWidget* parent)
    : InspectorHeader(parent), edits_(edits), layer_(layer), tile_(new TypeTile(layer.type, 28)),
      name_(InspectorHeader::nameField(QStringLiteral("Name"))), kind_(InspectorHeader::subtitle()), menu_(new EllipsisMenu)
{
    name_->setText(QString::fromStdString(layer.name));
    connect(name_, &QLineEdit::returnPressed, this,
            [this] { edits_.rename(LayerRef::of(layer_), name_->text().toStdString()); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(name_);
    texts->addWidget(kind_);
    kind_->setText(QString::fromStdString(layerStyle::kind(layer.type)));
    row()->addWidget(tile_);
    row()->addLayout(texts, 1);
    row()->addWidget(menu_);
    fillMenu();
}

void LayerHeader::setLayer(const ResolvedScene::Layer& layer)
{
    if (layer.name != layer_.name)
        name_->setText(QString::fromStdString(layer.name));
    const bool movedDocument = layer.global != layer_.global;
    layer_ = layer;
    if (movedDocument)
        fillMenu();
}

void LayerHeader::fillMenu()
{
    QMenu* items = menu_->items();
    items->clear();
    for (const layerCommands::MenuItem& item : layerCommands::menu(layer_)) {
        if (item.separatorBefore)
            items->addSeparator();
        QAction* action = items->addAction(item.title);
        if (item.destructive)
            action->setProperty("destructive", true);
        // Run once the menu has closed: the command may replace this header.
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { layerCommands::run(edits_, command, LayerRef::of(layer_)); },
                Qt::QueuedConnection);
    }
}

} // namespace zoetra
