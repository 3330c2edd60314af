/*
 * Convolves a frequency × time grid by splitting the kernel into one channel-mixing matrix per
 * frequency offset and frame shift. Every output band starts at zero and sums the products of its
 * input bands with those matrices. Bands write to separate rows, so workers can compute them
 * independently.
 */
#include "kit/analysis/neural/FrequencyConv.hpp"

#include "kit/analysis/neural/Kernels.hpp"

namespace zoetra::neural {
namespace {
constexpr Eigen::Index timeKernel = 3;
}

FrequencyConv::FrequencyConv(const std::vector<float>& weight, Eigen::Index inChannels, Eigen::Index outChannels,
                             Eigen::Index frequencyKernel)
    : frequencyKernel_(frequencyKernel)
{
    // Tap kf · 3 + kt gathers one kernel cell across all channel pairs. With k = 2 and one input
    // channel, tap 4 (offset 1, middle frame) for output 1 reads weight 1 · 6 + 4 = 10.
    for (Eigen::Index tap = 0; tap < frequencyKernel * timeKernel; ++tap) {
        Matrix matrix(outChannels, inChannels);
        for (Eigen::Index out = 0; out < outChannels; ++out) {
            for (Eigen::Index in = 0; in < inChannels; ++in)
                matrix(out, in) = weight[std::size_t((out * inChannels + in) * frequencyKernel * timeKernel + tap)];
        }
        taps_.push_back(std::move(matrix));
    }
}

FrequencyConv FrequencyConv::load(const TensorSource& source, const std::string& name, Eigen::Index inChannels,
                                  Eigen::Index outChannels, Eigen::Index frequencyKernel)
{
    return FrequencyConv(source.take(name, {outChannels, inChannels, frequencyKernel, timeKernel}), inChannels,
                         outChannels, frequencyKernel);
}

Matrix FrequencyConv::forward(const Matrix& input, Eigen::Index frequencies, Eigen::Index frames,
                              const Workers& workers) const
{
    const Eigen::Index outFrequencies = frequencies / frequencyKernel_;
    // Zeros are required because `accumulateBand` only adds to its output.
    Matrix output = Matrix::Zero(outFrequencies * frames, taps_.front().rows());
    // Without frames, the `frames - 1` row counts below would be negative.
    if (frames == 0)
        return output;
    workers.forRanges(outFrequencies, 1, [&](Eigen::Index firstBand, Eigen::Index bands) {
        for (Eigen::Index band = firstBand; band < firstBand + bands; ++band)
            accumulateBand(input, band, frames, output.middleRows(band * frames, frames));
    });
    return output;
}

void FrequencyConv::accumulateBand(const Matrix& input, Eigen::Index band, Eigen::Index frames,
                                   Eigen::Ref<Matrix> out) const
{
    for (Eigen::Index offset = 0; offset < frequencyKernel_; ++offset) {
        // Band 2 with a kernel of 2 reads input frequencies 4 and 5; strides don't overlap.
        const auto in = input.middleRows((band * frequencyKernel_ + offset) * frames, frames);
        const Matrix* tap = &taps_[std::size_t(offset * timeKernel)];
        const auto accumulate = [&](auto from, const Matrix& weights, auto to) {
            kernels().multiplyTransposed(constBlock(from), constBlock(weights), nullptr, mutableBlock(to), true);
        };
        // Taps 0, 1, 2 read the previous, the same and the next frame.
        accumulate(in.topRows(frames - 1), tap[0], out.bottomRows(frames - 1));
        // The shifted products skip the first output frame for tap 0 and the last for tap 2, which
        // equals zero padding. With a single frame they cover no rows, and only this middle tap
        // contributes.
        accumulate(in, tap[1], out);
        accumulate(in.bottomRows(frames - 1), tap[2], out.topRows(frames - 1));
    }
}

} // namespace zoetra::neural
