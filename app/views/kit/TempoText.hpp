#pragma once

#include <optional>
#include <string>

namespace zoetra {

/// A song's tempo as every view shows it: the beats a minute rounded to a whole
/// number, then " BPM" ("120 BPM"); no tempo reads "0 BPM". The analysis finds
/// beats on whole frames, so its decimals tell the user nothing: a click track
/// at 120 reads as 120.19, and one view showing "120.2" while another shows
/// "120" would look like two tempos.
std::string tempoText(std::optional<double> bpm);

} // namespace zoetra
