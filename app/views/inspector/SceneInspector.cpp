#include "app/views/inspector/SceneInspector.hpp"

#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/InspectorHeader.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/MusicSection.hpp"
#include "app/views/inspector/SceneFacts.hpp"
#include "app/views/inspector/SceneFields.hpp"
#include "app/views/inspector/SymbolTile.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zoetra {
namespace {

/// The system grey of the scene's film tile.
QColor sceneTileGrey() { return QColor(142, 142, 147); }

/// The closing hint: the pointer symbol above its line, centred.
QWidget* sceneHint()
{
    QLabel* line = plainLabel(brand::systemFont(12), semantic::secondaryText(),
                              QStringLiteral("Select a layer on the canvas or in the timeline to edit it."));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignHCenter);
    auto* symbol = new QLabel;
    symbol->setPixmap(symbols::icon(QStringLiteral("cursorarrow.click.2"), semantic::tertiaryText()).pixmap(22, 22));
    auto* hint = new QWidget;
    auto* column = new QVBoxLayout(hint);
    column->setContentsMargins(24, 28, 24, 28);
    column->setSpacing(8);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(line);
    return hint;
}

} // namespace

SceneInspector::SceneInspector(const Concerns& concerns, SettingsStore& settings, std::string sceneId,
                               QWidget* parent)
    : InspectorPanel(parent), concerns_(concerns), sceneId_(std::move(sceneId)),
      name_(InspectorHeader::nameField(QStringLiteral("Scene name"))), layerCount_(InspectorHeader::subtitle()),
      scene_(new InspectorSection(QStringLiteral("Scene"), settings, [this] {
          return new SceneFields(concerns_.selection, concerns_.editHistory, concerns_.sceneEdits, sceneId_);
      })),
      music_(new MusicSection(concerns.music, concerns.openProject, settings))
{
    name_->setText(QString::fromStdString(concerns_.openProject.sceneName(sceneId_)));
    connect(name_, &QLineEdit::returnPressed, this,
            [this] { concerns_.sceneEdits.renameScene(sceneId_, name_->text().toStdString()); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(scene_);
    column->addWidget(music_);
    column->addWidget(sceneHint());
    refresh();
}

SceneFields* SceneInspector::fields() const { return scene_->contentAs<SceneFields>(); }

QWidget* SceneInspector::header()
{
    auto* header = new InspectorHeader;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(name_);
    texts->addWidget(layerCount_);
    header->row()->addWidget(new SymbolTile(QStringLiteral("film"), sceneTileGrey(), 28, 7, 12));
    header->row()->addLayout(texts, 1);
    return header;
}

void SceneInspector::refresh()
{
    const ResolvedScene* scene = concerns_.selection.scene();
    if (!scene || scene->sceneId != sceneId_)
        return;
    layerCount_->setText(QString::fromStdString(sceneFacts::layerCount(scene->layers.size())));
    if (SceneFields* shown = fields())
        shown->refresh();
    music_->refresh();
}

} // namespace zoetra
