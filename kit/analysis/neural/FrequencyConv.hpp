#pragma once

#include "kit/analysis/neural/Matrix.hpp"
#include "kit/analysis/neural/Workers.hpp"

#include <vector>

namespace zoetra::neural {

/// A 2-D convolution over a frequency × time grid whose kernel spans `k`
/// frequencies and 3 frames, with stride k along frequency, stride 1 along
/// time, one frame of zero padding at each end of time and no bias.
///
/// Grids are stored one row per cell, row f · frames + t, one column per channel.
class FrequencyConv {
public:
    /// `weight` is laid out [out channels, in channels, k, 3], row-major.
    FrequencyConv(const std::vector<float>& weight, Eigen::Index inChannels, Eigen::Index outChannels,
                  Eigen::Index frequencyKernel);
    static FrequencyConv load(const TensorSource& source, const std::string& name, Eigen::Index inChannels,
                              Eigen::Index outChannels, Eigen::Index frequencyKernel);

    /// The output grid has frequencies ÷ k frequencies and the same frames.
    Matrix forward(const Matrix& input, Eigen::Index frequencies, Eigen::Index frames,
                   const Workers& workers = sequentialWorkers()) const;
    Eigen::Index frequencyKernel() const { return frequencyKernel_; }

private:
    void accumulateBand(const Matrix& input, Eigen::Index band, Eigen::Index frames, Eigen::Ref<Matrix> out) const;

    Eigen::Index frequencyKernel_;
    std::vector<Matrix> taps_; // [kf · 3], each [out channels, in channels]
};

} // namespace zoetra::neural
