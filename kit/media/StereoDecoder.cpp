/*
 * Turns an audio file into stereo frames on demand. The constructor opens it and, for a distant
 * first frame, seeks to a little before it. After that, read() empties `pending_` into the
 * caller's buffer and calls decodeMore() when it runs out, which feeds packets to the decoder and
 * lets `converter_` refill `pending_`. `position_` counts frames throughout, so that read() can
 * drop those before `first_`.
 */
#include "kit/media/StereoDecoder.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"

#include <algorithm>
#include <new>

namespace zoetra {
namespace {

ffmpeg::AudioInput opened(const std::filesystem::path& file)
{
    try {
        return ffmpeg::openAudio(file);
    } catch (const ffmpeg::Failure& failure) {
        throw AudioAnalysisError::unreadable(failure.description("unsupported format"));
    }
}

} // namespace

StereoDecoder::StereoDecoder(const std::filesystem::path& file, int sampleRate, std::size_t first)
    : input_(opened(file)), packet_(av_packet_alloc()), frame_(av_frame_alloc()), sampleRate_(sampleRate),
      converter_(2, sampleRate, pending_), first_(first)
{
    if (!packet_ || !frame_)
        throw std::bad_alloc();
    // Decoding starts a little before the first frame and drops what comes
    // before it: decoders that carry data from frame to frame (MP3's bit
    // reservoir) make their first frames after a seek wrong.
    const std::size_t warmUp = static_cast<std::size_t>(sampleRate) / 4;
    if (first <= warmUp)
        return;
    const AVStream& stream = input_.stream();
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    // Frame 480000 at 48000 Hz less a warm-up of 12000 is 9.75 s, or 9750 in a time base of
    // 1/1000, counted from the stream's own start.
    const std::int64_t target =
        start + av_rescale_q(static_cast<std::int64_t>(first - warmUp), AVRational{1, sampleRate}, stream.time_base);
    // When the seek fails, `position_` stays 0 and read() drops decoded frames up to `first_`
    // instead.
    if (av_seek_frame(input_.format.get(), input_.streamIndex, target, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(input_.decoder.get());
        sought_ = true;
    }
}

std::size_t StereoDecoder::read(std::int16_t* into, std::size_t frames)
{
    try {
        std::size_t written = 0;
        while (written < frames) {
            if (taken_ == pending_.size()) {
                pending_.clear();
                taken_ = 0;
                // A decoded frame may yield no samples yet, so after a success the buffer is
                // checked again before copying.
                if (!decodeMore())
                    break;
                continue;
            }
            const std::size_t available = (pending_.size() - taken_) / 2;
            // A pass either drops or copies. From 465600 to 480000, blocks of 1152 frames are
            // dropped whole twelve times, then 576 of the next, and the pass after that copies its
            // rest.
            const std::size_t dropped = position_ < first_ ? std::min(available, first_ - position_) : 0;
            const std::size_t count = dropped > 0 ? dropped : std::min(available, frames - written);
            if (dropped == 0) {
                std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(taken_), 2 * count, into + 2 * written);
                written += count;
            }
            taken_ += 2 * count;
            position_ += count;
        }
        return written;
    } catch (const ffmpeg::Failure& failure) {
        throw AudioAnalysisError::unreadable(failure.description("unsupported format"));
    }
}

bool StereoDecoder::decodeMore()
{
    AVCodecContext* decoder = input_.decoder.get();
    while (!finished_) {
        const int received = avcodec_receive_frame(decoder, frame_.get());
        if (received >= 0) {
            if (sought_)
                placeAt(*frame_);
            converter_.convert(*frame_);
            av_frame_unref(frame_.get());
            return true;
        }
        // Only a request for more input goes on to read a packet; other errors end the music, and
        // so does such a request once draining, when no input is left to give.
        if (received != AVERROR(EAGAIN) || draining_) {
            // The decoder is drained: what the resampler holds is the last of the music.
            finished_ = true;
            converter_.finish();
            // read() emptied `pending_` before this call, so anything in it now is the resampler's
            // tail; the next call returns false.
            return !pending_.empty();
        }
        // A read error ends the music like its end.
        if (av_read_frame(input_.format.get(), packet_.get()) < 0) {
            // A null packet starts the drain: the loop goes back to collect the frames the decoder
            // still holds.
            avcodec_send_packet(decoder, nullptr);
            draining_ = true;
            continue;
        }
        // A packet the decoder rejects is skipped, as players do.
        if (packet_->stream_index == input_.streamIndex)
            avcodec_send_packet(decoder, packet_.get());
        av_packet_unref(packet_.get());
    }
    return false;
}

void StereoDecoder::placeAt(const AVFrame& frame)
{
    sought_ = false;
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE)
        return;
    const AVStream& stream = input_.stream();
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    // Undoes the constructor's conversion: 9700 past the start in a time base of 1/1000 is frame
    // 465600 at 48000 Hz.
    const std::int64_t at = av_rescale_q(frame.best_effort_timestamp - start, stream.time_base, AVRational{1, sampleRate_});
    position_ = static_cast<std::size_t>(std::max<std::int64_t>(at, 0));
}

} // namespace zoetra
