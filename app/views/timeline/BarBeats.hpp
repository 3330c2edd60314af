#pragma once

#include <unordered_set>
#include <vector>

namespace zoetra {

/// Tells which beats start a bar: a beat is a bar beat when its time in whole
/// milliseconds (rounded) equals that of one of the downbeats. Built once per
/// drawing, then one lookup per beat.
class BarBeats {
public:
    explicit BarBeats(const std::vector<double>& downbeats);
    bool contains(double beat) const;

private:
    std::unordered_set<long long> milliseconds_;
};

} // namespace zoetra
