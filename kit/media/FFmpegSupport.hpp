#pragma once

// The FFmpeg plumbing shared by decoding and conversion: owning handles, safe
// opening of a local file, the decode loop, and a resampler that turns decoded
// frames of any layout, format and rate into interleaved samples.

#include "kit/analysis/AudioAnalysisError.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace zoetra::ffmpeg {

/// FFmpeg's description of an error code ("Invalid data found when processing input").
std::string errorText(int code);

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using FormatPointer = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPointer = std::unique_ptr<AVCodecContext, CodecFreer>;
using PacketPointer = std::unique_ptr<AVPacket, PacketFreer>;
using FramePointer = std::unique_ptr<AVFrame, FrameFreer>;
using ResamplerPointer = std::unique_ptr<SwrContext, ResamplerFreer>;

/// Lets FFmpeg and its encoders log errors only.
void quietLogs();

/// The URL FFmpeg reads as the local file at `file`, whatever its name holds
/// (a name such as "take:1.mp4" would otherwise be taken for a protocol).
std::string localFileUrl(const std::filesystem::path& file);

/// `avformat_open_input` on the local file at `file`, returning FFmpeg's code.
/// The path is never taken as a URL ("http:x" and "concat:a|b" stay file names)
/// and only the "file" protocol is allowed, so a playlist inside the file cannot
/// make FFmpeg open network or other locations. Only a regular file is opened
/// (see `RegularFile`): a pipe or a device in its place throws `Failure` (its
/// reason "it is not a regular file") instead of waiting for ever.
int openLocalFile(AVFormatContext** context, const std::filesystem::path& file);

/// An opened file with its best audio stream and a decoder for it.
struct AudioInput {
    FormatPointer format;
    int streamIndex = -1;
    CodecPointer decoder;

    const AVStream& stream() const { return *format->streams[streamIndex]; }
    /// The stream's length in seconds as the container states it, 0 when unknown.
    double statedDuration() const;
};

/// The audio that is decoded at all: a file could otherwise make a few bytes
/// stand for days of samples (a sample rate of 1 Hz resampled to 22 050 Hz).
inline constexpr int minSampleRate = 1000;
inline constexpr int maxSampleRate = 768000;
inline constexpr int maxAudioHours = 4;

/// A failure inside FFmpeg: `code` is FFmpeg's error code, or 0 when the file
/// holds no audio that can be decoded and converted: an unsupported format, or
/// audio past the limits above, which `reason` tells.
struct Failure {
    explicit Failure(int code = 0, std::string reason = {}) : code(code), reason(std::move(reason)) {}

    int code;
    std::string reason;

    /// FFmpeg's description of `code`, else `reason`, else `unsupported`.
    std::string description(const std::string& unsupported) const;
    /// The failure as the user reads it, its detail `description(unsupported)`:
    /// audio past the limits is unreadable for its reason, any other file holds
    /// no audio that can be read (`AudioAnalysisError::notAudio`).
    AudioAnalysisError audioError(const std::string& unsupported) const;
};

/// Opens the local file at `file` (`openLocalFile`) and a decoder for its best
/// audio stream; throws `Failure`.
AudioInput openAudio(const std::filesystem::path& file);

/// Decodes every frame of the input's audio stream in order and hands each to
/// `consume`. A read error ends the input like the end of the file; a packet the
/// decoder rejects is skipped, as players do.
void decodeFrames(AudioInput& input, const std::function<void(const AVFrame&)>& consume);

/// Turns decoded frames into interleaved samples (float or 16-bit) of one layout
/// and rate, appended to `output`. A mono output averages the input channels (so
/// +x and -x cancel); other layouts use FFmpeg's standard mix. The resampler is
/// made from the first frame and made again when the stream's format changes.
/// Throws `Failure` for a sample rate outside `minSampleRate` to `maxSampleRate`,
/// and once more than `maxAudioHours` of output have been made.
template <class Sample>
class InterleavedConverter {
public:
    InterleavedConverter(int channels, int sampleRate, std::vector<Sample>& output);

    void convert(const AVFrame& frame);
    /// Flushes what the resampler still holds.
    void finish();

private:
    bool matches(const AVFrame& frame) const;
    void reset(const AVFrame& frame);
    void run(const uint8_t** input, int count);

    int channels_;
    int sampleRate_;
    std::vector<Sample>& output_;
    ResamplerPointer resampler_;
    int inputFormat_ = -1;
    int inputRate_ = 0;
    int inputChannels_ = 0;
    /// Output samples per channel made so far.
    long long made_ = 0;
};

} // namespace zoetra::ffmpeg
