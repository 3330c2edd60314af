#include "kit/analysis/RealFFT.hpp"

#include <cassert>
#include <cmath>
#include <fftw3.h>
#include <mutex>
#include <numbers>
#include <vector>

namespace zoetra {
namespace {

std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

RealFFT::RealFFT(int size) : size_(size), plan_(nullptr)
{
    std::vector<float> input(size);
    std::vector<std::complex<float>> output(size / 2 + 1);
    const std::lock_guard guard(plannerLock());
    plan_ = fftwf_plan_dft_r2c_1d(size, input.data(), reinterpret_cast<fftwf_complex*>(output.data()),
                                  FFTW_ESTIMATE | FFTW_UNALIGNED | FFTW_PRESERVE_INPUT);
}

RealFFT::~RealFFT()
{
    if (!plan_)
        return;
    const std::lock_guard guard(plannerLock());
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
}

void RealFFT::transform(std::span<const float> input, std::span<std::complex<float>> output) const
{
    assert(plan_ && input.size() >= static_cast<std::size_t>(size_)
           && output.size() >= static_cast<std::size_t>(size_ / 2 + 1));
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(plan_), const_cast<float*>(input.data()),
                          reinterpret_cast<fftwf_complex*>(output.data()));
}

std::vector<float> hannWindow(int length)
{
    std::vector<float> window(static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k)
        window[k] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / length));
    return window;
}

} // namespace zoetra
