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

/// 10-bit limited range: luma 64 to 940, chroma 64 to 960, of the full 0 to 1023.
constexpr double tenBitLuma = 876.0 / 255.0;
constexpr double tenBitChroma = 896.0 / 255.0;

/// Y′, Cb and Cr in 10 bits from 8-bit R, G and B, each row a weight of R, G, B
/// in 16 bits, so that the vectorised loop multiplies 16-bit lanes.
struct RgbMatrix {
    std::int16_t luma[3];
    std::int16_t blue[3];
    std::int16_t red[3];
};

/// The matrix's fraction bits: its largest weight, 2.46, stays within 16 bits.
constexpr int matrixBits = 13;

std::int16_t matrixWeight(double value)
{
    return static_cast<std::int16_t>(std::lround(value * (1 << matrixBits)));
}

RgbMatrix rgbMatrix()
{
    const double weights[3] = {bt709.red, bt709.green(), bt709.blue};
    RgbMatrix m{};
    for (int i = 0; i < 3; ++i) {
        // B − L and R − L take one of their own colour less that colour's share of the luma.
        const double blue = (i == 2 ? 1.0 : 0.0) - weights[i];
        const double red = (i == 0 ? 1.0 : 0.0) - weights[i];
        m.luma[i] = matrixWeight(tenBitLuma * weights[i]);
        m.blue[i] = matrixWeight(tenBitChroma * blue / (2 * (1 - bt709.blue)));
        m.red[i] = matrixWeight(tenBitChroma * red / (2 * (1 - bt709.red)));
    }
    // Green takes what rounding left, so that a grey has no chroma and white is 940.
    m.luma[1] = static_cast<std::int16_t>(matrixWeight(tenBitLuma) - m.luma[0] - m.luma[2]);
    m.blue[1] = static_cast<std::int16_t>(-m.blue[0] - m.blue[2]);
    m.red[1] = static_cast<std::int16_t>(-m.red[0] - m.red[2]);
    return m;
}

/// One row of pixels into one row of each plane; `r` and `b` are red's and
/// blue's byte offsets, known when compiled so that the loop is vectorised.
template <int r, int b>
void convertRgbaRow(const std::uint8_t* __restrict in, std::uint16_t* __restrict luma,
                    std::uint16_t* __restrict blue, std::uint16_t* __restrict red, std::uint16_t* __restrict alpha,
                    int width, const RgbMatrix& m)
{
    constexpr int half = 1 << (matrixBits - 1);
    for (int x = 0; x < width; ++x) {
        const std::int16_t R = in[4 * x + r];
        const std::int16_t G = in[4 * x + 1];
        const std::int16_t B = in[4 * x + b];
        const std::uint16_t A = in[4 * x + 3];
        luma[x] = static_cast<std::uint16_t>(64 + ((m.luma[0] * R + m.luma[1] * G + m.luma[2] * B + half) >> matrixBits));
        blue[x] = static_cast<std::uint16_t>(512 + ((m.blue[0] * R + m.blue[1] * G + m.blue[2] * B + half) >> matrixBits));
        red[x] = static_cast<std::uint16_t>(512 + ((m.red[0] * R + m.red[1] * G + m.red[2] * B + half) >> matrixBits));
        alpha[x] = static_cast<std::uint16_t>((A << 2) | (A >> 6));
    }
}

} // namespace

void convertToVideoYuva444(const FourChannelPixels& pixels, std::uint8_t* const planes[4], const int strides[4])
{
    static const RgbMatrix m = rgbMatrix();
    const auto convertRow = pixels.order == PixelOrder::rgba ? convertRgbaRow<0, 2> : convertRgbaRow<2, 0>;
    const auto row = [&](int plane, int y) {
        return reinterpret_cast<std::uint16_t*>(planes[plane] + static_cast<std::ptrdiff_t>(y) * strides[plane]);
    };
    for (int y = 0; y < pixels.height; ++y)
        convertRow(pixels.bytes + static_cast<std::ptrdiff_t>(y) * pixels.stride, row(0, y), row(1, y), row(2, y),
                   row(3, y), pixels.width, m);
}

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
