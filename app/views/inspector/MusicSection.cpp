/*
 * Shows the project's music in a collapsible section and passes changes on to the model.
 * MusicFields builds two faces, one for a track and one with just the add button, and refresh()
 * shows one and hides the other. The controls call ProjectMusic and leave the labels alone; these
 * change when refresh() next reads OpenProject. MusicSection forwards refresh() only while the
 * fields exist, and newly made fields refresh themselves in their constructor.
 */
#include "app/views/inspector/MusicSection.hpp"

#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/inspector/AddMusicButton.hpp"
#include "app/views/inspector/EllipsisMenu.hpp"
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/TwoColumns.hpp"
#include "app/views/inspector/MusicFacts.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/SymbolTile.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace zoetra {
namespace {

const QString barShiftTip = QStringLiteral("If the bar counts from the wrong beat, move it one beat either way");

/// The two chevrons that move the bar's first beat, on one light well.
Card* barShiftButtons(QToolButton* earlier, QToolButton* later)
{
    auto* well = new Card({.fill = brand::withOpacity(Qt::black, 0.05), .radius = 6});
    well->setToolTip(barShiftTip);
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Equal expanding policies let the two buttons share the well's width, and the loop's order
    // puts the earlier one first.
    for (QToolButton* button : {earlier, later}) {
        button->setAutoRaise(true);
        button->setMinimumHeight(24);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        KeyboardStop::onButton(*button);
        looks::setPlain(*button);
        row->addWidget(button);
    }
    return well;
}

QToolButton* chevron(const char* symbol)
{
    auto* button = new QToolButton;
    button->setIcon(symbols::icon(QString::fromLatin1(symbol), semantic::primaryText()));
    button->setIconSize(QSize(11, 11));
    return button;
}

} // namespace

// musicFace_ is declared last, so withMusic() runs once the widgets it lays out exist; members it
// uses must stay declared before it. The start field begins with the range 0 to 0, which refresh()
// replaces with the track's own.
MusicFields::MusicFields(ProjectMusic& music, const OpenProject& openProject, QWidget* parent)
    : QWidget(parent), music_(music), openProject_(openProject),
      track_(plainLabel(brand::systemFont(12, QFont::Medium), semantic::primaryText())),
      summary_(plainLabel(brand::systemFont(10.5), semantic::secondaryText())), menu_(new EllipsisMenu),
      start_(new ScrubField({.symbol = QStringLiteral("forward.end"), .step = 0.01, .range = scrubNumbers::Range{0, 0},
                             .style = ScrubField::Style::seconds},
                            0, [this](double seconds) { music_.setMusicOffset(seconds); })),
      earlier_(chevron("chevron.left")), later_(chevron("chevron.right")),
      add_(new AddMusicButton), musicFace_(withMusic())
{
    // Queued, so the panel is opened from the event loop after the button has finished handling
    // its click.
    connect(add_, &QAbstractButton::clicked, this, [this] { music_.presentMusicPanel(); }, Qt::QueuedConnection);
    auto* faces = new QVBoxLayout(this);
    faces->setContentsMargins(0, 0, 0, 0);
    faces->addWidget(musicFace_);
    faces->addWidget(add_);
    refresh();
}

// isHidden() tells the face's own state, whereas isVisible() would also be false while a parent is
// not shown.
bool MusicFields::showsMusic() const { return !musicFace_->isHidden(); }

QWidget* MusicFields::withMusic()
{
    QMenu* items = menu_->items();
    connect(items->addAction(QStringLiteral("Replace Music\u2026")), &QAction::triggered, this,
            [this] { music_.presentMusicPanel(); }, Qt::QueuedConnection);
    QAction* remove = items->addAction(QStringLiteral("Remove Music"));
    remove->setProperty("destructive", true);
    // Queued like the entry above, so the menu is done with the click before the music is removed.
    connect(remove, &QAction::triggered, this, [this] { music_.removeMusic(); }, Qt::QueuedConnection);

    // The shift is counted in beats: -1 for the earlier button, +1 for the later one.
    connect(earlier_, &QAbstractButton::clicked, this, [this] { music_.shiftDownbeats(-1); });
    connect(later_, &QAbstractButton::clicked, this, [this] { music_.shiftDownbeats(+1); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(track_);
    texts->addWidget(summary_);
    auto* trackRow = new QHBoxLayout;
    trackRow->setSpacing(10);
    trackRow->addWidget(new SymbolTile(QStringLiteral("music.note"), semantic::pink(), 26, 6, 11));
    trackRow->addLayout(texts, 1);
    trackRow->addWidget(menu_);

    QGridLayout* grid = twoColumns::grid(8);
    twoColumns::place(*grid, 0, new Captioned(QStringLiteral("Video starts at"), start_));
    // The members are typed QAbstractButton; the casts hold because chevron() makes both as
    // QToolButton.
    twoColumns::place(*grid, 1, new Captioned(QStringLiteral("First beat of the bar"),
                                              barShiftButtons(static_cast<QToolButton*>(earlier_),
                                                              static_cast<QToolButton*>(later_))));

    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addLayout(trackRow);
    column->addLayout(grid);
    return face;
}

void MusicFields::refresh()
{
    const std::optional<Project>& project = openProject_.project();
    // An absent project counts as one without music, and testing it first keeps the music from
    // being read through an empty optional.
    const bool hasMusic = project && project->music;
    musicFace_->setVisible(hasMusic);
    add_->setVisible(!hasMusic);
    if (!hasMusic)
        return;
    const AudioAnalysis& music = *project->music;
    track_->setText(QString::fromStdString(musicFacts::trackName(music)));
    summary_->setText(QString::fromStdString(musicFacts::summary(music)));
    // The limits go in before the value, so the field has this track's range when its start
    // arrives; 95 s of music allows 0 to 94.
    start_->setRange(scrubNumbers::Range{0, musicFacts::latestStart(music)});
    start_->setValue(musicFacts::start(music));
}

// The callback holds references to music and openProject and can run after this constructor has
// returned, so both must outlive the section.
MusicSection::MusicSection(ProjectMusic& music, const OpenProject& openProject, SettingsStore& settings,
                           QWidget* parent)
    : QWidget(parent), section_(new InspectorSection(QStringLiteral("Music"), settings,
                                                     [&music, &openProject] { return new MusicFields(music, openProject); }))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(section_);
}

void MusicSection::refresh()
{
    // Nothing is lost while the section is closed, as content made on opening reads the project
    // itself.
    if (MusicFields* shown = fields())
        shown->refresh();
}

MusicFields* MusicSection::fields() const { return section_->contentAs<MusicFields>(); }

} // namespace zoetra
