#include "app/views/kit/TempoText.hpp"

#include "kit/core/text/Numbers.hpp"

namespace zoetra {

std::string tempoText(std::optional<double> bpm) { return numbers::fixed(bpm.value_or(0), 0) + " BPM"; }

} // namespace zoetra
