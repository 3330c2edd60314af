/*
 * Hands out readers over music through an opener function; held() makes one over samples in
 * memory, which its readers share while each keeps its own position.
 */
#include "kit/media/PcmAudio.hpp"

#include <algorithm>

namespace zoetra {

PcmAudio::PcmAudio(int sampleRate, std::size_t frames, Opener open)
    : sampleRate_(sampleRate), frames_(frames), open_(std::move(open))
{
}

std::shared_ptr<const PcmAudio> PcmAudio::held(int sampleRate, std::vector<std::int16_t> samples)
{
    const auto shared = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
    // Two samples make a frame, so an odd last one is left out.
    const std::size_t total = shared->size() / 2;
    return std::make_shared<const PcmAudio>(sampleRate, total, [shared, total](std::size_t first) -> Reader {
        return [shared, total, at = first](std::int16_t* into, std::size_t frames) mutable {
            // `at` must not pass `total`, or this wraps; readFrom() limits it beforehand.
            const std::size_t count = std::min(frames, total - at);
            std::copy_n(shared->begin() + static_cast<std::ptrdiff_t>(2 * at), 2 * count, into);
            at += count;
            return count;
        };
    });
}

PcmAudio::Reader PcmAudio::readFrom(std::size_t first) const
{
    return open_(std::min(first, frames_));
}

} // namespace zoetra
