/*
 * Turns a waveform and a music analysis into the bars, lines, bands and texts of one window of
 * video time; it computes geometry and paints nothing. `of` ties the steps together and gives an
 * empty plan unless both inputs are there. `bars` gets the analysis's offset because the peaks are
 * indexed in music time, while `phrases` gets times already converted to video time, so both land
 * on the same x axis. The title and tempo texts need only the analysis and stand apart from the
 * window.
 */
#include "app/views/timeline/MusicLanePlan.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zoetra {
namespace {

constexpr double musicBarWidth = 1.4;
constexpr double musicBarCorner = 0.7;
constexpr double musicBandMinimumWidth = 34;

} // namespace

QString MusicLanePlan::title(const std::optional<AudioAnalysis>& music)
{
    if (!music || !music->file)
        return QStringLiteral("Music");
    // Only the last extension goes: "song.final.mp3" gives "song.final".
    return QString::fromStdString(std::filesystem::path(*music->file).stem().string());
}

QString MusicLanePlan::tempo(const std::optional<AudioAnalysis>& music)
{
    const double bpm = music && music->bpm ? *music->bpm : 0;
    return QString::number(bpm, 'f', 0) + QStringLiteral(" BPM");
}

QString MusicLanePlan::capitalised(const QString& label)
{
    // Lower case first, then one capital after each space: "PRE-CHORUS two" becomes "Pre-chorus
    // Two", since a hyphen starts no new word.
    QString result = label.toLower();
    bool wordStart = true;
    for (QChar& character : result) {
        if (wordStart && character.isLetter())
            character = character.toUpper();
        wordStart = character.isSpace();
    }
    return result;
}

std::vector<QRectF> MusicLanePlan::bars(const MusicImporter::Waveform& waveform, double offset, double lo, double hi,
                                          QSizeF size, double top)
{
    // The floor keeps the divisions by the span finite for an empty or reversed window.
    const double span = std::max(hi - lo, 0.001);
    const double fill = size.height() - top - 3;
    const double centre = top + fill / 2;
    const auto count = std::max<long long>(1, static_cast<long long>(size.width() / 2));
    const auto peaks = static_cast<long long>(waveform.peaks.size());
    std::vector<QRectF> bars;
    for (long long i = 0; i < count; ++i) {
        // Each bar covers an equal slice of the window, shifted into music time. With the window
        // [10, 20], a width of 160 (80 bars) and an offset of 2, bar 0 covers 12 to 12.125 s; at a
        // rate of 40 that is peaks 480 up to, not including, 485.
        const double t0 = lo + span * static_cast<double>(i) / static_cast<double>(count) + offset;
        const double t1 = lo + span * static_cast<double>(i + 1) / static_cast<double>(count) + offset;
        const auto a = static_cast<long long>(waveform.rate * t0);
        const auto b = static_cast<long long>(waveform.rate * t1);
        // A slice outside the music gets no bar, but `i` still counts on, so the other bars keep
        // their places. This also covers an empty list of peaks.
        if (a < 0 || a >= peaks)
            continue;
        const auto first = waveform.peaks.begin() + a;
        // Takes at least one peak, even where a slice is shorter than a peak, because the maximum
        // of an empty range can't be dereferenced; the end is cut at the last peak.
        const auto last = waveform.peaks.begin() + std::min(peaks, std::max(b, a + 1));
        const double peak = *std::max_element(first, last);
        const double height = std::max(fill * peak, 1.0);
        bars.emplace_back(2.0 * static_cast<double>(i), centre - height / 2, musicBarWidth, height);
    }
    return bars;
}

std::vector<MusicLanePlan::Phrase> MusicLanePlan::phrases(const std::vector<AudioAnalysis::Phrase>& phrases,
                                                              double lo, double hi, QSizeF size, bool showPhrases)
{
    const double span = std::max(hi - lo, 0.001);
    const double w = size.width();
    std::vector<Phrase> marks;
    for (const AudioAnalysis::Phrase& phrase : phrases) {
        if (!(lo < phrase.end && phrase.start < hi))
            continue;
        Phrase mark;
        // A phrase that began before the window is drawn from the left edge.
        const double x0 = w * (std::max(lo, phrase.start) - lo) / span;
        if (phrase.start > lo + 0.01)
            mark.startLine = QRectF(x0 - 0.5, 0, 1, size.height());
        // In the window [0, 10] at width 200, a phrase from 4 to 12 has x0 = 80 and 120 points
        // visible, so its band starts at 82 and is 116 wide.
        const double visible = w * (std::min(hi, phrase.end) - lo) / span - x0;
        if (showPhrases && visible > musicBandMinimumWidth) {
            mark.band = QRectF(x0 + 2, 2, visible - 4, 11);
            mark.energy = phrase.energy;
            mark.name = capitalised(QString::fromStdString(phrase.label));
            mark.nameX = x0 + 6;
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

MusicLanePlan MusicLanePlan::of(const std::optional<MusicImporter::Waveform>& waveform,
                                    const std::optional<AudioAnalysis>& music, double lo, double hi, QSizeF size,
                                    bool showPhrases)
{
    MusicLanePlan layout;
    if (!waveform || !music)
        return layout;
    const double offset = music->offset.value_or(0);
    layout.waveformBars = bars(*waveform, offset, lo, hi, size, showPhrases ? 16 : 3);
    for (const QRectF& bar : layout.waveformBars)
        layout.waveformPath.addRoundedRect(bar, musicBarCorner, musicBarCorner);
    layout.phraseMarks = phrases(music->inVideoTime().phrases, lo, hi, size, showPhrases);
    return layout;
}

} // namespace zoetra
