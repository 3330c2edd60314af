#include "kit/core/MusicAnalysis.hpp"

namespace {

void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void combine(std::size_t& seed, const std::vector<double>& values)
{
    combine(seed, values.size());
    for (double value : values)
        combine(seed, std::hash<double>{}(value));
}

} // namespace

std::size_t std::hash<zoetra::MusicAnalysis::Phrase>::operator()(
    const zoetra::MusicAnalysis::Phrase& phrase) const noexcept
{
    std::size_t seed = 0;
    combine(seed, std::hash<double>{}(phrase.start));
    combine(seed, std::hash<double>{}(phrase.end));
    combine(seed, std::hash<std::string>{}(phrase.label));
    combine(seed, std::hash<double>{}(phrase.energy));
    return seed;
}

std::size_t std::hash<zoetra::MusicAnalysis>::operator()(const zoetra::MusicAnalysis& analysis) const noexcept
{
    std::size_t seed = 0;
    combine(seed, std::hash<double>{}(analysis.bpm));
    combine(seed, analysis.beats);
    combine(seed, analysis.downbeats);
    combine(seed, analysis.phrases.size());
    for (const auto& phrase : analysis.phrases)
        combine(seed, std::hash<zoetra::MusicAnalysis::Phrase>{}(phrase));
    combine(seed, std::hash<double>{}(analysis.duration));
    return seed;
}
