#pragma once

#include <span>
#include <vector>

namespace zoetra::onsetTiming {

/// When the sound of each beat starts, in seconds.
///
/// A beat found on the analysis grid is known only to the frame whose
/// 1,024-sample window first shows its rise, and that window starts well
/// before the sound does (by 20 to 46 ms at 22,050 Hz). This looks at the
/// samples that frame covers and finds the instant at which the energy after
/// it rises most over the energy before it, in the signal and in its first
/// difference (so that a bass note and a hi-hat both count), energy 30 dB
/// below the sound counting as silence; the start is then the first moment
/// after that instant at which the sound is within 20 dB of its loudest. A beat without a
/// clear rise (a beat the tracker laid over a held note or a rest) is moved by
/// the typical distance of the clear ones, or to its frame's centre when no
/// beat has a clear rise.
///
/// `frames` are frame indices (ascending) of frames `frameLength` samples long
/// and `hop` samples apart.
std::vector<double> soundStarts(std::span<const float> samples, double sampleRate, std::span<const int> frames,
                                int frameLength, int hop);

} // namespace zoetra::onsetTiming
