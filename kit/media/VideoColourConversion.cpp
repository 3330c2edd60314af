#include "kit/media/VideoColourConversion.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zoetra {

namespace {

/// Luma weights of red and blue on a matrix; green takes the rest.
struct LumaWeights {
    double red;
    double blue;
    double green() const { return 1 - red - blue; }
};

constexpr LumaWeights bt601{0.299, 0.114};
constexpr LumaWeights bt709{0.2126, 0.0722};

/// Limited range: luma 16 to 235, chroma 16 to 240, of the full 0 to 255.
constexpr double lumaScale = 219.0 / 255.0;
constexpr double chromaScale = 224.0 / 255.0;

constexpr int fractionBits = 14;

int fixedPoint(double value)
{
    return static_cast<int>(std::lround(value * (1 << fractionBits)));
}

/// The movie's samples from a JPEG's, each centred (u = Cb − 128, v = Cr − 128):
/// Y′ = 16 + lumaScale × Y + lumaFromBlue × u + lumaFromRed × v, and the chroma
/// from u and v alone (both matrices weigh luma to one, so Y drops out).
struct Coefficients {
    int luma;
    int lumaFromBlue;
    int lumaFromRed;
    int blueFromBlue;
    int blueFromRed;
    int redFromBlue;
    int redFromRed;
};

Coefficients coefficients()
{
    // A JPEG's colour from its centred samples: R = Y + rv·v, B = Y + bu·u, G = Y + gu·u + gv·v.
    const double rv = 2 * (1 - bt601.red);
    const double bu = 2 * (1 - bt601.blue);
    const double gu = -bt601.blue * bu / bt601.green();
    const double gv = -bt601.red * rv / bt601.green();
    // The movie's luma less the JPEG's, per unit of u and v.
    const double lu = bt709.green() * gu + bt709.blue * bu;
    const double lv = bt709.red * rv + bt709.green() * gv;
    // B − L and R − L, scaled into the movie's chroma.
    const double blueScale = chromaScale / (2 * (1 - bt709.blue));
    const double redScale = chromaScale / (2 * (1 - bt709.red));
    return {fixedPoint(lumaScale),        fixedPoint(lumaScale * lu),   fixedPoint(lumaScale * lv),
            fixedPoint(blueScale * (bu - lu)), fixedPoint(blueScale * -lv), fixedPoint(redScale * -lu),
            fixedPoint(redScale * (rv - lv))};
}

std::uint8_t toByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

/// The chroma planes, and each block's luma correction (in fixed point) into `corrections`.
void convertChroma(const JpegSamples& samples, const Coefficients& c, std::uint8_t* const planes[3], const int strides[3],
                   std::vector<int>& corrections)
{
    const int width = samples.width / 2;
    const int height = samples.height / 2;
    constexpr int half = 1 << (fractionBits - 1);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* __restrict blue = samples.blueDifference + y * samples.stride;
        const std::uint8_t* __restrict red = samples.redDifference + y * samples.stride;
        std::uint8_t* __restrict blueOut = planes[1] + static_cast<std::ptrdiff_t>(y) * strides[1];
        std::uint8_t* __restrict redOut = planes[2] + static_cast<std::ptrdiff_t>(y) * strides[2];
        int* __restrict correction = corrections.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int u = blue[x] - 128;
            const int v = red[x] - 128;
            blueOut[x] = toByte(128 + ((c.blueFromBlue * u + c.blueFromRed * v + half) >> fractionBits));
            redOut[x] = toByte(128 + ((c.redFromBlue * u + c.redFromRed * v + half) >> fractionBits));
            correction[x] = c.lumaFromBlue * u + c.lumaFromRed * v;
        }
    }
}

/// One luma row: the JPEG's luma scaled, plus the block corrections of the
/// row `near` (weight 3/4) and the row `far` (1/4) interpolated across.
/// `blended` has room for a block more on either side.
void convertLumaRow(const std::uint8_t* __restrict luma, std::uint8_t* __restrict out, const int* __restrict near,
                    const int* __restrict far, int width, const Coefficients& c, std::vector<int>& blended)
{
    const int blocks = width / 2;
    int* __restrict row = blended.data() + 1;
    for (int x = 0; x < blocks; ++x)
        row[x] = 3 * near[x] + far[x];
    row[-1] = row[0];
    row[blocks] = row[blocks - 1];
    // Sixteenths of a correction in fixed point, plus 16 and the rounding.
    constexpr int shift = fractionBits + 4;
    constexpr int offset = (16 << shift) + (1 << (shift - 1));
    const int scale = 16 * c.luma;
    for (int x = 0; x < blocks; ++x) {
        const int centre = 3 * row[x];
        out[2 * x] = toByte((scale * luma[2 * x] + centre + row[x - 1] + offset) >> shift);
        out[2 * x + 1] = toByte((scale * luma[2 * x + 1] + centre + row[x + 1] + offset) >> shift);
    }
}

} // namespace

void convertJpegToVideoYuv(const JpegSamples& samples, std::uint8_t* const planes[3], const int strides[3])
{
    static const Coefficients c = coefficients();
    const int blocksWide = samples.width / 2;
    const int blocksHigh = samples.height / 2;
    std::vector<int> corrections(static_cast<std::size_t>(blocksWide) * static_cast<std::size_t>(blocksHigh));
    std::vector<int> blended(static_cast<std::size_t>(blocksWide) + 2);
    convertChroma(samples, c, planes, strides, corrections);
    for (int y = 0; y < samples.height; ++y) {
        const int block = y / 2;
        const int neighbour = std::clamp(y % 2 == 0 ? block - 1 : block + 1, 0, blocksHigh - 1);
        convertLumaRow(samples.luma + y * samples.stride, planes[0] + static_cast<std::ptrdiff_t>(y) * strides[0],
                       corrections.data() + static_cast<std::ptrdiff_t>(block) * blocksWide,
                       corrections.data() + static_cast<std::ptrdiff_t>(neighbour) * blocksWide, samples.width, c,
                       blended);
    }
}

} // namespace zoetra
