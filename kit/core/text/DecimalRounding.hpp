#pragma once

#include <cmath>

namespace zoetra {

/// `value` rounded to `decimals` places: multiplied by 10^decimals, rounded to
/// the nearest whole number (halves away from zero) and divided again, in the
/// value's own precision. 1.23456 to 3 places is 1.235; 119.96 to 1 place is 120.
template <class Real>
Real roundedToDecimals(Real value, int decimals)
{
    const Real scale = static_cast<Real>(std::pow(10.0, decimals));
    return std::round(value * scale) / scale;
}

} // namespace zoetra
