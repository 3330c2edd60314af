#pragma once

#include "kit/core/documents/AudioAnalysis.hpp"
#include "kit/media/MusicImporter.hpp"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace zoetra {

/// What the music lane draws over a window of video time, in its track's own
/// coordinates: the waveform as bars (one per 2 points, each the loudest peak
/// of its slice of music), the line where each phrase starts, and with phrase
/// bands on, each phrase wider than 34 points as a tinted band with its name.
/// Music time is video time plus the analysis's offset.
struct MusicLanePlan {
    /// A phrase as the lane shows it.
    struct Phrase {
        /// Its start line (pink at 70 %); none for a phrase that starts at the window's left edge or before.
        std::optional<QRectF> startLine;
        /// Its band (pink at 0.08 + 0.18 × energy, corner radius 3); none when not shown.
        std::optional<QRectF> band;
        double energy = 0;
        /// The capitalised label, its leading edge at `nameX`, centred on y = 7.5; only with a band.
        QString name;
        double nameX = 0;
    };

    /// The lane's track title: the music file's name without its extension, else "Music".
    static QString title(const std::optional<AudioAnalysis>& music);
    /// "%.0f BPM" of the analysed tempo (0 without one).
    static QString tempo(const std::optional<AudioAnalysis>& music);
    /// Every word's first letter in upper case, the rest in lower case.
    static QString capitalised(const QString& label);

    /// The bars of `waveform` for the video window [lo, hi] in a track of
    /// `size`, with the music starting `offset` seconds before video time 0;
    /// `top` is the bars' upper limit (16 with phrase bands, else 3).
    static std::vector<QRectF> bars(const MusicImporter::Waveform& waveform, double offset, double lo, double hi,
                                    QSizeF size, double top);
    /// The phrases (in video time) that overlap the window strictly.
    static std::vector<Phrase> phrases(const std::vector<AudioAnalysis::Phrase>& phrases, double lo, double hi,
                                       QSizeF size, bool showPhrases);
    /// Everything for the model's waveform and analysis; nothing unless there are both.
    static MusicLanePlan of(const std::optional<MusicImporter::Waveform>& waveform,
                              const std::optional<AudioAnalysis>& music, double lo, double hi, QSizeF size,
                              bool showPhrases);

    /// All bars as one path, filled once (pink at 55 %).
    QPainterPath waveformPath;
    std::vector<QRectF> waveformBars;
    std::vector<Phrase> phraseMarks;
};

} // namespace zoetra
