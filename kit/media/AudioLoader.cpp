#include "kit/media/AudioLoader.hpp"

#include "kit/core/AudioAnalysisError.hpp"

#include <array>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace zoetra::AudioLoader {
namespace {

std::string errorText(int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

AudioAnalysisError unsupported()
{
    return AudioAnalysisError::unreadable("unsupported format");
}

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

/// Opens the file through the "file" protocol only: a name such as "http:x" or
/// "concat:a|b" stays a file name, and a playlist inside the file cannot pull in
/// network or other locations.
FormatPointer openFile(const std::filesystem::path& file)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const std::string url = "file:" + file.string();
    int result = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        throw AudioAnalysisError::unreadable(errorText(result));
    FormatPointer format(context);
    result = avformat_find_stream_info(format.get(), nullptr);
    if (result < 0)
        throw AudioAnalysisError::unreadable(errorText(result));
    return format;
}

CodecPointer openDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        throw unsupported();
    CodecPointer decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        throw unsupported();
    return decoder;
}

/// Converts decoded frames of any layout, sample format and rate to mono floats
/// at the target rate, averaging the channels. Made from the first frame, and
/// made again when the stream's format changes.
class MonoConverter {
public:
    MonoConverter(int sampleRate, std::vector<float>& output) : sampleRate_(sampleRate), output_(output) {}

    void convert(const AVFrame& frame)
    {
        if (!matches(frame))
            reset(frame);
        run(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    }

    void finish()
    {
        if (resampler_)
            run(nullptr, 0);
    }

private:
    bool matches(const AVFrame& frame) const
    {
        return resampler_ && frame.format == format_ && frame.sample_rate == inputRate_
            && frame.ch_layout.nb_channels == channels_;
    }

    void reset(const AVFrame& frame)
    {
        finish();
        format_ = frame.format;
        inputRate_ = frame.sample_rate;
        channels_ = frame.ch_layout.nb_channels;
        if (channels_ < 1 || inputRate_ < 1)
            throw unsupported();
        AVChannelLayout input{};
        av_channel_layout_default(&input, channels_);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* context = nullptr;
        if (swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, sampleRate_, &input,
                                static_cast<AVSampleFormat>(format_), inputRate_, 0, nullptr) < 0)
            throw unsupported();
        resampler_.reset(context);
        const std::vector<double> average(channels_, 1.0 / channels_);
        if (swr_set_matrix(context, average.data(), channels_) < 0 || swr_init(context) < 0)
            throw unsupported();
    }

    void run(const uint8_t** input, int count)
    {
        const int room = swr_get_out_samples(resampler_.get(), count);
        if (room <= 0)
            return;
        const std::size_t start = output_.size();
        output_.resize(start + room);
        uint8_t* destination = reinterpret_cast<uint8_t*>(output_.data() + start);
        const int made = swr_convert(resampler_.get(), &destination, room, input, count);
        output_.resize(start + std::max(made, 0));
        if (made < 0)
            throw AudioAnalysisError::unreadable(errorText(made));
    }

    int sampleRate_;
    std::vector<float>& output_;
    ResamplerPointer resampler_;
    int format_ = -1;
    int inputRate_ = 0;
    int channels_ = 0;
};

void receiveFrames(AVCodecContext& decoder, AVFrame& frame, MonoConverter& converter)
{
    while (avcodec_receive_frame(&decoder, &frame) >= 0) {
        converter.convert(frame);
        av_frame_unref(&frame);
    }
}

std::size_t expectedLength(const AVFormatContext& format, const AVStream& stream, int sampleRate)
{
    double seconds = 0;
    if (stream.duration > 0)
        seconds = stream.duration * av_q2d(stream.time_base);
    else if (format.duration > 0)
        seconds = static_cast<double>(format.duration) / AV_TIME_BASE;
    return static_cast<std::size_t>(seconds * sampleRate) + 1024;
}

} // namespace

std::vector<float> mono(const std::filesystem::path& file, int sampleRate)
{
    FormatPointer format = openFile(file);
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        throw unsupported();
    const AVStream& stream = *format->streams[streamIndex];
    CodecPointer decoder = openDecoder(stream);
    PacketPointer packet(av_packet_alloc());
    FramePointer frame(av_frame_alloc());
    if (!packet || !frame)
        throw AudioAnalysisError::unreadable(errorText(AVERROR(ENOMEM)));

    std::vector<float> samples;
    samples.reserve(expectedLength(*format, stream, sampleRate));
    MonoConverter converter(sampleRate, samples);
    // A read error ends the input like the end of the file; a packet the decoder
    // rejects is skipped, as players do.
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            receiveFrames(*decoder, *frame, converter);
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    receiveFrames(*decoder, *frame, converter);
    converter.finish();
    return samples;
}

} // namespace zoetra::AudioLoader
