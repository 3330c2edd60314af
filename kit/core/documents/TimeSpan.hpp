#pragma once

#include <cstddef>
#include <string>

namespace zoetra {

class JSONValue;

/// One length: milliseconds, or a number of beats or bars of the grid measured
/// from where the span begins. Fractions, zero and negative numbers are kept as
/// read; what they mean is the timing resolver's business.
///
/// JSON forms: {"ms": n}, {"beats": n}, {"bars": n}; a bare number reads as
/// milliseconds. Note the plural words, unlike `TimeRef`'s "beat" and "bar".
class TimeSpan {
public:
    enum class Kind { ms, beats, bars };

    /// Zero milliseconds.
    TimeSpan() = default;

    static TimeSpan ms(double value) { return TimeSpan(Kind::ms, value); }
    static TimeSpan beats(double value) { return TimeSpan(Kind::beats, value); }
    static TimeSpan bars(double value) { return TimeSpan(Kind::bars, value); }

    Kind kind() const { return kind_; }
    double number() const { return number_; }

    /// Reads a span; throws `DocumentError` carrying `path` for anything else
    /// ("Expected {ms|beats|bars: number}", or a kind mismatch).
    static TimeSpan fromJSON(const JSONValue& value, const std::string& path = {});
    /// Always a one-member object, never a bare number.
    JSONValue toJSON() const;

    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;

private:
    TimeSpan(Kind kind, double number) : kind_(kind), number_(number) {}

    Kind kind_ = Kind::ms;
    double number_ = 0;
};

} // namespace zoetra

template <>
struct std::hash<zoetra::TimeSpan> {
    std::size_t operator()(const zoetra::TimeSpan& span) const noexcept;
};
