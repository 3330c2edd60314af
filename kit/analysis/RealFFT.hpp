#pragma once

#include <complex>
#include <memory>
#include <span>
#include <vector>

namespace zoetra {

/// A forward FFT of real input (FFTW, single precision). `transform` gives the
/// plain unnormalised DFT X[k] = sum of x[n]·e^(-2πikn/size) for k = 0 … size/2.
///
/// Planning is serialised across the process (FFTW's planner is not
/// thread-safe); a made transform may be used from several threads at once, with
/// buffers of any alignment.
class RealFFT {
public:
    explicit RealFFT(int size);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    int size() const { return size_; }
    /// False when FFTW could not make the plan; `transform` must not be called then.
    bool isValid() const { return plan_ != nullptr; }

    /// `input` holds `size()` samples (it is not modified); `output` has room for
    /// `size()/2 + 1` values.
    void transform(std::span<const float> input, std::span<std::complex<float>> output) const;

private:
    int size_;
    void* plan_;
};

/// The periodic Hann window of `length` samples: 0.5 − 0.5·cos(2πk/length).
std::vector<float> hannWindow(int length);

} // namespace zoetra
