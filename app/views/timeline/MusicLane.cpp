/*
 * Draws the music lane: a name column with tile, title and tempo, and a track with the waveform
 * and the phrases. The lane listens for a new waveform, a changed project and another selected
 * scene, and answers each with refresh, which sets the two texts and asks the track to repaint.
 * The track stores no layout; it works out a fresh plan from the music, the window and its own
 * size at each paint. The music and project objects are held by reference and must outlive the
 * lane.
 */
#include "app/views/timeline/MusicLane.hpp"

#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/timeline/MusicLanePlan.hpp"
#include "app/views/timeline/TimelinePlan.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int laneTileSide = 18;

/// The pink tile with a note at the head of the name column.
class MusicTile : public QWidget {
public:
    MusicTile() { setFixedSize(laneTileSide, laneTileSide); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        // The top is 15 percent brighter than the base pink, which the fill reaches at the bottom
        // edge.
        fill.setColorAt(0, semantic::pink().lighter(115));
        fill.setColorAt(1, semantic::pink());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 5, 5);
        // The 18-pixel tile less 4.5 on each side leaves a 9 by 9 box for the note.
        symbols::paint(painter, box.adjusted(4.5, 4.5, -4.5, -4.5), QStringLiteral("music.note"), Qt::white);
    }
};

} // namespace

/// The track area: the waveform, phrase lines and, with phrases on, their bands.
class MusicLane::Track : public QWidget {
public:
    Track(const ProjectMusic& music, const OpenProject& openProject, bool showPhrases, Window window)
        : music_(music), openProject_(openProject), showPhrases_(showPhrases), window_(std::move(window))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The window is asked for at paint time, so a repaint is enough to show another stretch of
        // the video.
        const auto [lo, hi] = window_();
        // The conditional yields a temporary copy, or an empty value without a project, and the
        // const reference keeps it alive to the end of the paint.
        const std::optional<AudioAnalysis>& music =
            openProject_.project() ? openProject_.project()->music : std::optional<AudioAnalysis>();
        const MusicLanePlan layout = MusicLanePlan::of(music_.waveform(), music, lo, hi, size(), showPhrases_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor pink = semantic::pink();
        painter.fillPath(layout.waveformPath, brand::withOpacity(pink, 0.55));
        const QFont nameFont = brand::systemFont(9, QFont::DemiBold);
        const QFontMetricsF metrics(nameFont);
        painter.setFont(nameFont);
        for (const MusicLanePlan::Phrase& phrase : layout.phraseMarks) {
            // The line and the band are separate options: a phrase may have its start marked and
            // still be skipped below for want of a band.
            if (phrase.startLine)
                painter.fillRect(*phrase.startLine, brand::withOpacity(pink, 0.7));
            if (!phrase.band)
                continue;
            painter.setPen(Qt::NoPen);
            // Stronger phrases get a denser band: energy 0 gives an opacity of 0.08, 0.5 gives
            // 0.17 and 1 gives 0.26.
            painter.setBrush(brand::withOpacity(pink, 0.08 + 0.18 * phrase.energy));
            painter.drawRoundedRect(*phrase.band, 3, 3);
            // The band was drawn without a pen, and text needs one, so it is set again for each
            // name.
            painter.setPen(pink);
            // The point is the text's baseline, placed so that the letters are centred at height
            // 7.5. With an ascent of 9 and a descent of 3 the baseline is 10.5, and the text spans
            // 1.5 to 13.5.
            painter.drawText(QPointF(phrase.nameX, 7.5 + (metrics.ascent() - metrics.descent()) / 2), phrase.name);
        }
    }

private:
    const ProjectMusic& music_;
    const OpenProject& openProject_;
    bool showPhrases_;
    Window window_;
};

MusicLane::MusicLane(const ProjectMusic& music, const OpenProject& openProject, const Selection& selection,
                     bool showPhrases, Window window, QWidget* parent)
    : QWidget(parent), openProject_(openProject),
      title_(plainLabel(brand::systemFont(12, QFont::Medium), semantic::primaryText())),
      tempo_(plainLabel(brand::systemFont(10), semantic::secondaryText())),
      track_(new Track(music, openProject, showPhrases, std::move(window)))
{
    setFixedHeight(showPhrases ? heightWithPhrases : heightWithoutPhrases);
    setAutoFillBackground(true);
    QPalette background = palette();
    // Automatic filling paints with the palette's Window colour, so the lane's faint pink tint is
    // set there.
    background.setColor(QPalette::Window, brand::withOpacity(semantic::pink(), 0.03));
    setPalette(background);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(title_);
    names->addWidget(tempo_);
    auto* nameColumn = new QWidget;
    // The name column's fixed width and the row's trailing inset come from the shared plan, and
    // the track takes all the width between them.
    nameColumn->setFixedWidth(static_cast<int>(timelinePlan::nameColumnWidth));
    auto* nameRow = new QHBoxLayout(nameColumn);
    nameRow->setContentsMargins(14, 0, 0, 0);
    nameRow->setSpacing(8);
    nameRow->addWidget(new MusicTile);
    nameRow->addLayout(names, 1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, static_cast<int>(timelinePlan::trailingInset), 0);
    row->setSpacing(0);
    row->addWidget(nameColumn);
    row->addWidget(track_, 1);

    connect(&music, &ProjectMusic::waveformChanged, this, &MusicLane::refresh);
    // Changes that do not touch the project are passed over, as the texts and phrases come from
    // the project's music.
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    connect(&selection, &Selection::sceneIdChanged, this, &MusicLane::refresh);
    // The signals report later changes only, so the first texts are set here.
    refresh();
}

void MusicLane::refresh()
{
    const std::optional<AudioAnalysis>& music =
        openProject_.project() ? openProject_.project()->music : std::optional<AudioAnalysis>();
    title_->setText(MusicLanePlan::title(music));
    tempo_->setText(MusicLanePlan::tempo(music));
    // Setting the labels does not repaint the track, so it is asked for separately, even when both
    // texts stay the same.
    track_->update();
}

} // namespace zoetra
