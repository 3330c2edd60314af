/*
 * Offers two ways to begin an art direction: a website import in a card, and a grid with one tile
 * for each built-in style. A click on a tile writes that style's look straight into the art
 * direction model. The tiles are made once, in the constructor, with the project root of that
 * moment. The model is held by reference in the click handlers and so has to outlive this widget.
 */
#include "app/views/artdirection/StartingPoint.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/kit/AdaptiveGrid.hpp"
#include "app/views/artdirection/ArtDirectionEdits.hpp"
#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/artdirection/BoardSection.hpp"
#include "app/views/artdirection/LookPreview.hpp"
#include "app/views/artdirection/WebsiteField.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Tile.hpp"
#include "kit/core/documents/StylePreset.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// One built-in style: its look's preview, name and summary on a board card.
class StyleTile : public Tile {
public:
    StyleTile(const StylePreset& preset, const std::optional<std::filesystem::path>& root)
        : Tile({.face = BoardCard::look()})
    {
        setObjectName(QString::fromStdString(preset.id));
        setAccessibleName(QString::fromStdString(preset.name));
        setCursor(Qt::PointingHandCursor);
        auto* preview = new LookPreview(preset.artDirection, QString::fromStdString(preset.name), root);
        // Only the height is fixed; the preview draws at whatever width the tile's column gives
        // it.
        preview->setFixedHeight(130);
        // Lets the press fall through to the tile, which is the button; otherwise the preview
        // would stand between the pointer and the click.
        preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        QLabel* summary = plainLabel(brand::systemFont(12), semantic::secondaryText(),
                                     QString::fromStdString(preset.summary));
        summary->setWordWrap(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        column->addWidget(preview);
        column->addWidget(plainLabel(brand::systemFont(13.5, QFont::DemiBold), semantic::primaryText(),
                                     QString::fromStdString(preset.name)));
        column->addWidget(summary);
        // Comes after the labels are added, because only then are they children of the tile and
        // found here. It covers the name and the summary alike, so a click on the text also picks
        // the style.
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // layout() is not null here, as the constructor installs the column.
    QSize sizeHint() const override { return layout()->sizeHint(); }
};

} // namespace

StartingPoint::StartingPoint(ProjectArtDirection& art, const OpenProject& openProject, WebsiteField::Import importFrom,
                             QWidget* parent)
    : QWidget(parent)
{
    auto* websiteCard = new BoardCard;
    auto* websiteColumn = new QVBoxLayout(websiteCard);
    websiteColumn->setContentsMargins(18, 18, 18, 18);
    websiteColumn->addWidget(new WebsiteField(art, std::move(importFrom), true));
    websiteSection_ = new BoardSection(QStringLiteral("From your website"),
                                       QStringLiteral("Colours, type, logo and voice, read straight from the site."),
                                       websiteCard);

    // Read once, so the previews go on looking for typefaces under this root even if another
    // project is opened later.
    const std::optional<std::filesystem::path> root = openProject.root();
    auto* grid = new QWidget;
    auto* tiles = new AdaptiveGrid({.minimumColumn = 270, .gap = 14, .evenRows = true}, grid);
    for (const StylePreset& preset : StylePreset::all()) {
        auto* tile = new StyleTile(preset, root);
        tiles->addWidget(tile);
        tiles_.push_back(tile);
        // The look is copied into the handler, so a click does not depend on the preset list. The
        // tile's own preview has its copy too, and nothing done to the model reaches either.
        connect(tile, &QAbstractButton::clicked, this, [&art, look = preset.artDirection] {
            art.update(artDirectionEdits::replaceWhole(look));
        });
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(34);
    column->addWidget(websiteSection_);
    column->addWidget(new BoardSection(QStringLiteral("Or start from a style"),
                                       QStringLiteral("Pick a starting point, then make it yours."), grid));
}

// A hidden section takes no room in the column, so the styles move up to the top.
void StartingPoint::setWebsiteSectionShown(bool shown) { websiteSection_->setVisible(shown); }

} // namespace zoetra
