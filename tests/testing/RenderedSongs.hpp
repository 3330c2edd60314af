#pragma once

// Short songs written as MIDI files and rendered with FluidSynth and the
// FluidR3 General MIDI sound font (Debian's `fluidsynth` and
// `fluid-soundfont-gm`), so that the music sounds like real instruments while
// its beats and downbeats are known exactly from the score.
#include "SyntheticMusic.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace zoetra::test {

namespace fs = std::filesystem;

inline const fs::path soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

/// One note of a score, placed in beats from the song's first downbeat.
struct Note {
    double beat;
    double length;
    int channel;
    int key;
    int velocity;
};

/// A song in 4/4: its tempo, the instrument of each channel (channel 9 is the
/// General MIDI drum kit), its notes, and the beats before its first downbeat
/// (silent unless notes fall there: a pickup).
struct Song {
    std::string name;
    double bpm;
    int bars;
    std::vector<std::pair<int, int>> programs; // channel, General MIDI program
    std::vector<Note> notes;
    int leadInBeats = 1;

    double secondsPerBeat() const { return 60.0 / bpm; }
    /// The time of the first downbeat.
    double leadIn() const { return leadInBeats * secondsPerBeat(); }
};

namespace midi {

constexpr int ticksPerBeat = 480;

inline void appendVariableLength(std::string& out, std::uint32_t value)
{
    std::string bytes(1, char(value & 0x7f));
    while (value >>= 7)
        bytes.insert(bytes.begin(), char(0x80 | (value & 0x7f)));
    out += bytes;
}

inline void appendBigEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

/// A format-0 Standard MIDI File of `song`.
inline std::string file(const Song& song)
{
    struct Event {
        std::uint32_t tick;
        int order; // note-offs before note-ons at the same tick
        std::string bytes;
    };
    std::vector<Event> events;
    std::string tempo = "\xff\x51\x03";
    appendBigEndian(tempo, std::uint32_t(60e6 / song.bpm), 3);
    events.push_back({0, 0, tempo});
    for (const auto& [channel, program] : song.programs)
        events.push_back({0, 0, {char(0xc0 | channel), char(program)}});
    const auto tickOf = [&](double beat) {
        return std::uint32_t(std::lround((beat + song.leadInBeats) * ticksPerBeat));
    };
    for (const Note& note : song.notes) {
        events.push_back({tickOf(note.beat), 2, {char(0x90 | note.channel), char(note.key), char(note.velocity)}});
        events.push_back({tickOf(note.beat + note.length), 1, {char(0x80 | note.channel), char(note.key), char(0)}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    std::string track;
    std::uint32_t now = 0;
    for (const Event& event : events) {
        appendVariableLength(track, event.tick - now);
        track += event.bytes;
        now = event.tick;
    }
    track += std::string("\x00\xff\x2f\x00", 4);

    std::string out = "MThd";
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, 0, 2);
    appendBigEndian(out, 1, 2);
    appendBigEndian(out, ticksPerBeat, 2);
    out += "MTrk";
    appendBigEndian(out, std::uint32_t(track.size()), 4);
    return out + track;
}

} // namespace midi

namespace drums {
constexpr int kick = 36, snare = 38, clap = 39, closedHat = 42, openHat = 46, crash = 49, ride = 51;
}

/// Adds the chords of `progression` (keys), one a bar in turn, each struck at the beats `hits` of its bar.
inline void addChords(Song& song, int channel, const std::vector<std::vector<int>>& progression,
                      const std::vector<double>& hits, double length, int velocity)
{
    for (int bar = 0; bar < song.bars; ++bar)
        for (double hit : hits)
            for (int key : progression[std::size_t(bar) % progression.size()])
                song.notes.push_back({bar * 4 + hit, length, channel, key, velocity});
}

/// Adds the drum `key` at the beats `hits` of every bar.
inline void addDrums(Song& song, int key, const std::vector<double>& hits, int velocity)
{
    for (int bar = 0; bar < song.bars; ++bar)
        for (double hit : hits)
            song.notes.push_back({bar * 4 + hit, 0.25, 9, key, velocity});
}

/// Nine songs of different styles between 76 and 175 BPM. Some are hard on
/// purpose: in "dance" and "house" the offbeat bass and hi-hats rise more than
/// the kick on the beat; "funk" syncopates its kick and bass so that every
/// multiple of an eighth note repeats, and "breakbeat" so that three eighths
/// repeat more than two; "shuffle" swings its eighths, each offbeat two thirds
/// into its beat.
inline std::vector<Song> songs()
{
    const std::vector<std::vector<int>> pop{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const auto roots = [](const std::vector<std::vector<int>>& chords, int octaveDown) {
        std::vector<std::vector<int>> bass;
        for (const auto& chord : chords)
            bass.push_back({chord.front() - 12 * octaveDown});
        return bass;
    };
    std::vector<Song> all;

    Song ballad{"piano ballad", 76, 10, {{0, 0}}, {}};
    addChords(ballad, 0, roots(pop, 2), {0, 2}, 1.9, 90);
    addChords(ballad, 0, pop, {0, 1, 2, 3}, 0.9, 60);
    for (int bar = 0; bar < ballad.bars; ++bar)
        for (double hit : {0.0, 1.5, 2.0, 3.0})
            ballad.notes.push_back({bar * 4 + hit, 0.5, 0, 72 + (bar * 3 + int(hit * 2)) % 7, 75});
    all.push_back(ballad);

    Song rock{"rock", 100, 12, {{0, 29}, {1, 33}}, {}};
    addDrums(rock, drums::kick, {0, 2, 2.5}, 110);
    addDrums(rock, drums::snare, {1, 3}, 105);
    addDrums(rock, drums::closedHat, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 70);
    addChords(rock, 1, roots(pop, 2), {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.45, 95);
    addChords(rock, 0, roots(pop, 1), {0, 1.5, 2.5}, 1, 80);
    all.push_back(rock);

    Song dance{"dance", 128, 16, {{0, 89}, {1, 38}}, {}};
    addDrums(dance, drums::kick, {0, 1, 2, 3}, 115);
    addDrums(dance, drums::clap, {1, 3}, 90);
    addDrums(dance, drums::openHat, {0.5, 1.5, 2.5, 3.5}, 75);
    addDrums(dance, drums::crash, {0}, 60);
    addChords(dance, 1, roots(pop, 2), {0.5, 1.5, 2.5, 3.5}, 0.4, 100);
    addChords(dance, 0, pop, {0}, 3.9, 65);
    all.push_back(dance);

    Song funk{"funk", 150, 18, {{0, 4}, {1, 36}}, {}};
    addDrums(funk, drums::kick, {0, 1.75, 2.5}, 110);
    addDrums(funk, drums::snare, {1, 3}, 105);
    addDrums(funk, drums::closedHat, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 65);
    addChords(funk, 1, roots(pop, 2), {0, 0.75, 1.5, 2, 3, 3.5}, 0.3, 100);
    addChords(funk, 0, pop, {0.5, 1.5, 2.75}, 0.25, 70);
    all.push_back(funk);

    Song punk{"punk", 175, 22, {{0, 30}, {1, 34}}, {}};
    addDrums(punk, drums::kick, {0, 2}, 115);
    addDrums(punk, drums::snare, {1, 3}, 110);
    addDrums(punk, drums::ride, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 65);
    addChords(punk, 1, roots(pop, 2), {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.45, 100);
    addChords(punk, 0, roots(pop, 1), {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.45, 85);
    all.push_back(punk);

    const std::vector<double> swung{0, 2.0 / 3, 1, 5.0 / 3, 2, 8.0 / 3, 3, 11.0 / 3};
    Song shuffle{"shuffle", 100, 14, {{0, 0}, {1, 33}}, {}};
    addDrums(shuffle, drums::kick, {0, 2}, 110);
    addDrums(shuffle, drums::snare, {1, 3}, 100);
    addDrums(shuffle, drums::closedHat, swung, 70);
    addChords(shuffle, 1, roots(pop, 2), swung, 0.3, 95);
    addChords(shuffle, 0, pop, {0, 2}, 1.5, 60);
    all.push_back(shuffle);

    Song hipHop{"hip-hop", 92, 12, {{0, 4}, {1, 38}}, {}};
    addDrums(hipHop, drums::kick, {0, 0.75, 2.5}, 115);
    addDrums(hipHop, drums::snare, {1, 3}, 110);
    addDrums(hipHop, drums::closedHat, {0, .25, .5, .75, 1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3, 3.25, 3.5, 3.75}, 55);
    addChords(hipHop, 1, roots(pop, 2), {0, 0.75, 2.5}, 0.5, 100);
    addChords(hipHop, 0, pop, {0}, 3.5, 60);
    all.push_back(hipHop);

    Song house{"house", 124, 16, {{0, 81}, {1, 38}}, {}};
    addDrums(house, drums::kick, {0, 1, 2, 3}, 120);
    addDrums(house, drums::clap, {1, 3}, 95);
    addDrums(house, drums::closedHat, {0.5, 1.5, 2.5, 3.5}, 80);
    addChords(house, 1, roots(pop, 2), {0.5, 1.5, 2.5, 3.5}, 0.3, 95);
    addChords(house, 0, pop, {0, 2.5}, 0.5, 60);
    all.push_back(house);

    Song breakbeat{"breakbeat", 172, 20, {{0, 0}, {1, 38}}, {}};
    addDrums(breakbeat, drums::kick, {0, 1.5}, 110);
    addDrums(breakbeat, drums::snare, {1, 3}, 110);
    addDrums(breakbeat, drums::ride, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 60);
    addChords(breakbeat, 1, roots(pop, 2), {0, 1.5, 2.5}, 1, 100);
    all.push_back(breakbeat);
    return all;
}

/// The mono audio of the Standard MIDI File `midiFile` at `sampleRate`, rendered
/// in `folder`, or nothing when FluidSynth or the sound font is missing.
inline std::vector<float> renderMidi(const fs::path& midiFile, int sampleRate, const fs::path& folder)
{
    if (!fs::exists(soundFont))
        return {};
    const fs::path rawFile = folder / "song.f32";
    const std::string command = "fluidsynth -ni -q -g 0.5 -r " + std::to_string(sampleRate) +
                                " -O float -T raw -F '" + rawFile.string() + "' '" + soundFont.string() + "' '" +
                                midiFile.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream raw(rawFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(raw), {}};
    std::vector<float> stereo(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(stereo.size() * sizeof(float)),
              reinterpret_cast<char*>(stereo.data()));
    std::vector<float> mono;
    mono.reserve(stereo.size() / 2);
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
        mono.push_back(0.5f * (stereo[i] + stereo[i + 1]));
    return mono;
}

/// The song's audio at `sampleRate` with its true beats and downbeats, or
/// empty samples when FluidSynth or the sound font is missing.
inline SyntheticTrack render(const Song& song, int sampleRate, const fs::path& folder)
{
    SyntheticTrack track;
    for (int beat = 0; beat < song.bars * 4; ++beat) {
        const double time = song.leadIn() + beat * song.secondsPerBeat();
        track.beats.push_back(time);
        if (beat % 4 == 0)
            track.downbeats.push_back(time);
    }
    const fs::path midiFile = folder / "song.mid";
    std::ofstream(midiFile, std::ios::binary) << midi::file(song);
    track.samples = renderMidi(midiFile, sampleRate, folder);
    return track;
}

} // namespace zoetra::test
