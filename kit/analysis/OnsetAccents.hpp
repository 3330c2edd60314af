#pragma once

#include <span>
#include <vector>

namespace zoetra::onsetAccents {

/// The onsets weighted by how loud the music gets right after them, scaled to 0…1.
///
/// The onset envelope measures rises of log band energies, so a quiet bass note
/// after a pause rises as much as a kick drum that sounds twice as loud; where
/// the offbeats carry such notes, the beats would follow them. Weighting each
/// onset by its loudest frame up to six frames after it (as long as its attack
/// takes to fill a frame's window), relative to the mean loudness of the three seconds around
/// it, puts the beats where the music is loudest while a quiet passage counts
/// as much as a loud one.
///
/// `envelope` and `loudness` (linear, per frame) are frame-synchronous; the
/// result is too.
std::vector<float> weighted(std::span<const float> envelope, std::span<const float> loudness);

} // namespace zoetra::onsetAccents
