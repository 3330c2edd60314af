#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zoetra {

class JSONValue;

/// One moment of a scene, in the vocabulary of a music video: milliseconds from
/// the scene's start, the n-th beat or bar of the scene, the start or end of a
/// named cue, a named music marker, or the scene's own start or end. Nothing here
/// computes seconds; `TimingResolver` does that against the beat grid.
///
/// JSON forms (read and written by `fromJSON`/`toJSON`):
///   {"ms": n} {"beat": n} {"bar": n}   "start"  "end"
///   "cue:<name>"  "cue:<name>.end"     "marker:<name>"
/// A bare number reads as milliseconds; milliseconds are always written as an object.
class TimeRef {
public:
    enum class Kind { ms, beat, bar, start, end, cue, marker };
    enum class Edge { start, end };

    /// Zero milliseconds: the scene's first frame.
    TimeRef() : TimeRef(Kind::ms) {}

    static TimeRef ms(double value) { return TimeRef(Kind::ms, value); }
    static TimeRef beat(double value) { return TimeRef(Kind::beat, value); }
    static TimeRef bar(double value) { return TimeRef(Kind::bar, value); }
    static TimeRef start() { return TimeRef(Kind::start); }
    static TimeRef end() { return TimeRef(Kind::end); }
    static TimeRef cue(std::string name, Edge edge = Edge::start) { return TimeRef(Kind::cue, 0, std::move(name), edge); }
    static TimeRef marker(std::string name) { return TimeRef(Kind::marker, 0, std::move(name)); }

    Kind kind() const { return kind_; }
    /// The number of `ms`, `beat` and `bar`; 0 for the other kinds.
    double number() const { return number_; }
    /// The name of `cue` and `marker`; empty for the other kinds.
    const std::string& name() const { return name_; }
    /// The edge of `cue`; `start` for the other kinds.
    Edge edge() const { return edge_; }

    /// Reads a reference. `path` names the value's place in its document and is
    /// carried by the `DocumentError` thrown for a value that is not a reference
    /// ("Unknown time reference \"<text>\"", "Expected {ms|beat|bar: number}", or a
    /// kind mismatch).
    static TimeRef fromJSON(const JSONValue& value, const std::string& path = {});
    /// The written form above.
    JSONValue toJSON() const;

    friend bool operator==(const TimeRef&, const TimeRef&) = default;

private:
    explicit TimeRef(Kind kind, double number = 0, std::string name = {}, Edge edge = Edge::start)
        : kind_(kind), number_(number), name_(std::move(name)), edge_(edge)
    {
    }

    Kind kind_;
    double number_;
    std::string name_;
    Edge edge_;
};

} // namespace zoetra

template <>
struct std::hash<zoetra::TimeRef> {
    std::size_t operator()(const zoetra::TimeRef& ref) const noexcept;
};
