#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace zoetra::test {

/// Writes interleaved 32-bit float samples as a WAVE file (format 3, IEEE float),
/// which FFmpeg reads without loss.
inline void writeWavFile(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
                         int sampleRate)
{
    const auto bytes = static_cast<std::uint32_t>(interleaved.size() * sizeof(float));
    std::string header;
    auto put32 = [&](std::uint32_t value) { header.append(reinterpret_cast<const char*>(&value), 4); };
    auto put16 = [&](std::uint16_t value) { header.append(reinterpret_cast<const char*>(&value), 2); };
    header += "RIFF";
    put32(36 + bytes);
    header += "WAVEfmt ";
    put32(16);
    put16(3);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(sampleRate));
    put32(static_cast<std::uint32_t>(sampleRate * channels * sizeof(float)));
    put16(static_cast<std::uint16_t>(channels * sizeof(float)));
    put16(32);
    header += "data";
    put32(bytes);
    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(interleaved.data()), bytes);
}

/// Interleaves one list per channel (all of the same length).
inline std::vector<float> interleave(const std::vector<std::vector<float>>& channels)
{
    std::vector<float> result;
    result.reserve(channels.size() * channels.front().size());
    for (std::size_t i = 0; i < channels.front().size(); ++i)
        for (const auto& channel : channels)
            result.push_back(channel[i]);
    return result;
}

} // namespace zoetra::test
