#pragma once

#include <vector>

namespace zoetra {

/// Triangular mel filters on the Slaney mel scale (linear below 1 kHz,
/// logarithmic above), without area normalisation: band j rises from 0 at mel
/// point j to 1 at point j + 1 and falls to 0 at point j + 2, the bands + 2
/// points being evenly spaced in mel from `lowest` to `highest` Hz. FFT bin k
/// lies at k · (sampleRate ÷ 2, in whole Hz) ÷ (fftSize ÷ 2) Hz.
///
/// Returns (fftSize ÷ 2 + 1) rows (bins) of `bands` columns, row after row.
std::vector<float> slaneyMelFilterbank(int sampleRate, int fftSize, int bands, double lowest, double highest);

} // namespace zoetra
