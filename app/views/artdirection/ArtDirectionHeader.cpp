/*
 * Builds the sheet's title row and keeps its scene update button in step with the model. refresh()
 * asks artDirectionPlan whether to offer the button and, when the answer changes, runs
 * updatePresence_, whose ticks set the button's presence and whose end settles its visibility.
 * offersUpdate_ holds the last answer for both steps. The header connects to no model signal
 * itself, so its owner must call refresh() after a change.
 */
#include "app/views/artdirection/ArtDirectionHeader.hpp"

#include "app/model/AgentAvailability.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/artdirection/ArtDirectionPlan.hpp"
#include "app/views/artdirection/WebsiteField.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// A standard button at the large control size.
QPushButton* largeHeaderButton(const QString& title)
{
    auto* button = new QPushButton(title);
    KeyboardStop::onButton(*button);
    button->setFont(brand::systemFont(14));
    button->setMinimumHeight(32);
    return button;
}

} // namespace

ArtDirectionHeader::ArtDirectionHeader(const ProjectArtDirection& art, const OpenProject& openProject,
                                       const AgentAvailability& agent, std::function<void()> applyToScenes,
                                       WebsiteField::Import importFrom, QWidget* parent)
    : QWidget(parent), art_(art), openProject_(openProject), agent_(agent), importFrom_(std::move(importFrom)),
      fromWebsite_(largeHeaderButton(QStringLiteral("From Website\u2026"))),
      update_(new Button(Button::Kind::brand, QStringLiteral("Update scenes to match"), Button::Size::large)),
      done_(largeHeaderButton(QStringLiteral("Done")))
{
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    titles->addWidget(plainLabel(brand::systemFont(18, QFont::DemiBold), semantic::primaryText(),
                                 QStringLiteral("Art Direction")));
    QLabel* subtitle = plainLabel(
        brand::systemFont(12), semantic::secondaryText(),
        QStringLiteral("The look every scene follows. The agent reads it before it animates anything."));
    // Wraps rather than cuts while "Update scenes to match" takes its room.
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);

    fromWebsite_->setIcon(symbols::icon(QStringLiteral("globe"), semantic::primaryText()));
    fromWebsite_->setToolTip(QStringLiteral("Read the colours, type, logo and voice of a website"));
    update_->setSymbol(QStringLiteral("wand.and.stars"));
    update_->setToolTip(QStringLiteral("Ask the agent to bring every scene in line with this look"));
    done_->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(14);
    row->addWidget(new BrandTile(QStringLiteral("paintpalette"), 40));
    row->addLayout(titles);
    row->addStretch(1);
    row->addWidget(fromWebsite_);
    row->addWidget(update_);
    row->addWidget(done_);

    connect(fromWebsite_, &QAbstractButton::clicked, this, &ArtDirectionHeader::openWebsitePopover);
    // The request goes out first, since closeRequested asks for the sheet that holds this lambda
    // to be dismissed.
    connect(update_, &QAbstractButton::clicked, this, [this, applyToScenes = std::move(applyToScenes)] {
        applyToScenes();
        emit closeRequested();
    });
    connect(done_, &QAbstractButton::clicked, this, &ArtDirectionHeader::closeRequested);
    motion::shapeAsSpring<0.25, 0.85>(updatePresence_);
    connect(&updatePresence_, &QVariantAnimation::valueChanged, update_,
            [this](const QVariant& presence) { update_->setPresence(presence.toDouble()); });
    // Settles on offersUpdate_ rather than on the last animated value, so the button ends at
    // exactly 0 or 1. Hiding waits until here because a button hidden at the start could not be
    // seen leaving.
    connect(&updatePresence_, &QVariantAnimation::finished, update_, [this] {
        update_->setPresence(offersUpdate_ ? 1 : 0);
        update_->setVisible(offersUpdate_);
    });
    // Matches offersUpdate_, which starts false: refresh() acts only on a difference, so it would
    // leave a visible button standing when there is nothing to offer.
    update_->setPresence(0);
    update_->hide();
    refresh();
}

AnchoredPopover* ArtDirectionHeader::websitePopover() const
{
    // popover_ stays set after the first opening, so the pointer alone does not tell whether the
    // popover is open.
    return popover_ && popover_->isVisible() ? popover_ : nullptr;
}

void ArtDirectionHeader::openWebsitePopover()
{
    // Built on first use and kept, so later openings show the same popover and field. The callback
    // reads popover_ when it runs, by which time it is set.
    if (!popover_) {
        popover_ = new AnchoredPopover(fromWebsite_);
        auto* column = new QVBoxLayout(popover_);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new WebsiteField(art_, importFrom_, false, [this] { popover_->close(); }));
        popover_->setFixedWidth(380);
    }
    popover_->open();
}

void ArtDirectionHeader::refresh()
{
    const bool offers = artDirectionPlan::offersSceneUpdate(art_.edited(), openProject_.scenes().size());
    // Only a changed answer starts the spring, so repeated refreshes do not restart it. It starts
    // from the present presence: if the offer is withdrawn while the button is at 0.4, it runs
    // from 0.4 to 0 without a jump.
    if (offers != offersUpdate_) {
        offersUpdate_ = offers;
        if (offers)
            update_->show();
        motion::run(updatePresence_, update_->presence(), offers ? 1.0 : 0.0, update_);
    }
    // Stands outside the branch because an agent can come or go while the offer stays the same.
    update_->setEnabled(agent_.installation().has_value());
}

} // namespace zoetra
