// Writes the Beat This! detector's mel filterbank: 513 FFT bins × 128 Slaney mel
// bands from 30 Hz to 11 kHz at 22,050 Hz, as raw little-endian 32-bit floats,
// bin after bin. Run by the build: mel-filterbank-tool <output file>
#include "kit/analysis/MelFilterbank.hpp"
#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"

#include <bit>
#include <cstdio>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the filterbank file is little-endian");

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::vector<float> filters = zoetra::slaneyMelFilterbank(22050, 1024, 128, 30, 11000);
    try {
        zoetra::writeFileAtomically(argv[1], std::string_view(reinterpret_cast<const char*>(filters.data()),
                                                              filters.size() * sizeof(float)));
    } catch (const zoetra::Error& error) {
        std::fprintf(stderr, "%s\n", error.description().c_str());
        return 1;
    }
    return 0;
}
