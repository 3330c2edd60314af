#pragma once

// The beats and bar lines of a Standard MIDI File, from its tempo map and time
// signatures, read with libsmf.
// smf.h includes glib.h inside its extern "C", where glib's C++ templates may not
// stand: glib.h comes first, so that the second include is empty.
#include <glib.h>
#include <smf.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace zoetra::bench {

/// When a MIDI file's beats and downbeats sound, in seconds, from its first note to its last.
struct MidiScore {
    std::vector<double> beats;
    std::vector<double> downbeats;
    /// Beats in the first bar.
    int beatsPerBar = 0;

    /// 60 ÷ the median interval between beats.
    double bpm() const
    {
        std::vector<double> intervals;
        for (std::size_t i = 1; i < beats.size(); ++i)
            intervals.push_back(beats[i] - beats[i - 1]);
        std::nth_element(intervals.begin(), intervals.begin() + std::ptrdiff_t(intervals.size() / 2), intervals.end());
        return intervals.empty() ? 0 : 60 / intervals[intervals.size() / 2];
    }
};

namespace midiScore {

struct Meter {
    int beatsPerBar;
    int ticksPerBeat;
};

/// The meter of a time signature: its beat is the note of its denominator, or
/// a dotted one in a compound time (6/8, 9/8, 12/8: two, three, four beats of three eighths).
inline Meter meterOf(const smf_tempo_t& tempo, int ticksPerQuarter)
{
    const int note = ticksPerQuarter * 4 / tempo.denominator;
    const bool compound = tempo.denominator == 8 && tempo.numerator > 3 && tempo.numerator % 3 == 0;
    return compound ? Meter{tempo.numerator / 3, 3 * note} : Meter{tempo.numerator, note};
}

inline double secondsAt(smf_t* smf, int tick)
{
    const smf_tempo_t* tempo = smf_get_tempo_by_pulses(smf, tick);
    return tempo->time_seconds +
           double(tick - tempo->time_pulses) * tempo->microseconds_per_quarter_note / 1e6 / smf->ppqn;
}

} // namespace midiScore

/// The score of the MIDI file at `path`, or an empty one when it cannot be read.
///
/// The first bar line is the last change of tempo or time signature at or
/// before the first note: a file starts its bars where it sets its time (MMA
/// writes its 4/4 at tick 0 and starts its song, with its tempo, a beat later).
inline MidiScore readMidiScore(const std::filesystem::path& path)
{
    const std::unique_ptr<smf_t, decltype(&smf_delete)> smf(smf_load(path.c_str()), &smf_delete);
    if (!smf)
        return {};
    int firstNote = -1;
    int lastNote = -1;
    while (const smf_event_t* event = smf_get_next_event(smf.get())) {
        const unsigned char* bytes = event->midi_buffer;
        if (event->midi_buffer_length == 3 && (bytes[0] & 0xf0) == 0x90 && bytes[2] > 0) {
            if (firstNote < 0)
                firstNote = event->time_pulses;
            lastNote = event->time_pulses;
        }
    }
    if (firstNote < 0)
        return {};
    int tick = 0;
    for (int i = 0; const smf_tempo_t* tempo = smf_get_tempo_by_number(smf.get(), i); ++i)
        if (tempo->time_pulses <= firstNote)
            tick = tempo->time_pulses;

    MidiScore score;
    while (tick <= lastNote) {
        // libsmf gives the tempo before a change at exactly the tick asked for.
        const midiScore::Meter meter = midiScore::meterOf(*smf_get_tempo_by_pulses(smf.get(), tick + 1), smf->ppqn);
        if (score.beatsPerBar == 0)
            score.beatsPerBar = meter.beatsPerBar;
        for (int beat = 0; beat < meter.beatsPerBar && tick <= lastNote; ++beat, tick += meter.ticksPerBeat) {
            if (tick + meter.ticksPerBeat <= firstNote)
                continue;
            score.beats.push_back(midiScore::secondsAt(smf.get(), tick));
            if (beat == 0)
                score.downbeats.push_back(score.beats.back());
        }
    }
    return score;
}

} // namespace zoetra::bench
