#include "kit/analysis/MelFilterbank.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

constexpr double linearStep = 200.0 / 3; // Hz per mel below 1 kHz
constexpr double logStart = 1000.0;      // Hz where the scale turns logarithmic
const double logStep = std::log(6.4) / 27; // per mel above it

double hzToMel(double hz)
{
    if (hz < logStart)
        return hz / linearStep;
    return logStart / linearStep + std::log(hz / logStart) / logStep;
}

double melToHz(double mel)
{
    if (mel < logStart / linearStep)
        return mel * linearStep;
    return logStart * std::exp(logStep * (mel - logStart / linearStep));
}

} // namespace

std::vector<float> slaneyMelFilterbank(int sampleRate, int fftSize, int bands, double lowest, double highest)
{
    const int bins = fftSize / 2 + 1;
    const double lowMel = hzToMel(lowest);
    const double highMel = hzToMel(highest);
    std::vector<double> points(std::size_t(bands) + 2);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = melToHz(lowMel + (highMel - lowMel) * double(i) / double(bands + 1));

    const double nyquist = double(sampleRate / 2);
    std::vector<float> filters(std::size_t(bins) * std::size_t(bands));
    for (int bin = 0; bin < bins; ++bin) {
        const double hz = nyquist * bin / (bins - 1);
        for (int band = 0; band < bands; ++band) {
            const double rising = (hz - points[band]) / (points[band + 1] - points[band]);
            const double falling = (points[band + 2] - hz) / (points[band + 2] - points[band + 1]);
            filters[std::size_t(bin) * bands + band] = float(std::max(0.0, std::min(rising, falling)));
        }
    }
    return filters;
}

} // namespace zoetra
