/*
 * Opens a local file, decodes its best audio stream and turns the frames into interleaved samples.
 * `openAudio` gives the input that `decodeFrames` reads to the end, handing each frame to a
 * callback. A converter fed from there appends to the caller's vector and needs `finish` after the
 * last frame, or the samples the resampler still holds are lost. It keeps one resampler as long as
 * the frames' format, rate and channel count stay the same. Errors from FFmpeg and from the limits
 * here travel as `Failure`, which words them for the user.
 */
#include "kit/media/FFmpegSupport.hpp"

#include "kit/core/io/RegularFile.hpp"

#include <array>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace zoetra::ffmpeg {
namespace {

template <class Sample>
constexpr AVSampleFormat sampleFormat()
{
    if constexpr (std::is_same_v<Sample, float>)
        return AV_SAMPLE_FMT_FLT;
    else
        return AV_SAMPLE_FMT_S16;
}

} // namespace

std::string errorText(int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

std::string Failure::description(const std::string& unsupported) const
{
    if (code)
        return errorText(code);
    return reason.empty() ? unsupported : reason;
}

AudioAnalysisError Failure::audioError(const std::string& unsupported) const
{
    const std::string detail = description(unsupported);
    return reason.empty() ? AudioAnalysisError::notAudio(detail) : AudioAnalysisError::unreadable(detail);
}

double AudioInput::statedDuration() const
{
    // Counted in the stream's time base: 441,000 ticks of 1/44,100 s make 10 s. An unknown
    // duration is negative, so the test passes it over.
    if (stream().duration > 0)
        return static_cast<double>(stream().duration) * av_q2d(stream().time_base);
    if (format->duration > 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    return 0;
}

void quietLogs()
{
    // FFmpeg's and the encoders' notes are for its own command line, not for our users' terminals.
    static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
    (void)quiet;
}

std::string localFileUrl(const std::filesystem::path& file)
{
    return "file:" + file.string();
}

int openLocalFile(AVFormatContext** context, const std::filesystem::path& file)
{
    quietLogs();
    // Declared outside the try block so the checked file stays held until FFmpeg has opened the
    // name it gives.
    std::optional<RegularFile> checked;
    try {
        checked.emplace(file);
    } catch (const FileReadError& error) {
        throw Failure{0, error.reason()};
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int result = avformat_open_input(context, localFileUrl(checked->openedName()).c_str(), nullptr, &options);
    av_dict_free(&options);
    return result;
}

AudioInput openAudio(const std::filesystem::path& file)
{
    AVFormatContext* context = nullptr;
    int result = openLocalFile(&context, file);
    if (result < 0)
        throw Failure{result};
    // The context is owned from here on, so each later throw closes it; a failed open has already
    // freed it.
    AudioInput input{FormatPointer(context), -1, nullptr};
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0)
        throw Failure{result};
    input.streamIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (input.streamIndex < 0)
        throw Failure{};
    const AVCodec* codec = avcodec_find_decoder(input.stream().codecpar->codec_id);
    if (!codec)
        throw Failure{};
    input.decoder.reset(avcodec_alloc_context3(codec));
    if (!input.decoder || avcodec_parameters_to_context(input.decoder.get(), input.stream().codecpar) < 0
        || avcodec_open2(input.decoder.get(), codec, nullptr) < 0)
        throw Failure{};
    return input;
}

void decodeFrames(AudioInput& input, const std::function<void(const AVFrame&)>& consume)
{
    PacketPointer packet(av_packet_alloc());
    FramePointer frame(av_frame_alloc());
    if (!packet || !frame)
        throw std::bad_alloc();
    // One packet can hold several frames, and the same `frame` is reused for them, so `consume`
    // must copy what it wants to keep.
    auto receive = [&] {
        while (avcodec_receive_frame(input.decoder.get(), frame.get()) >= 0) {
            consume(*frame);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.format.get(), packet.get()) >= 0) {
        if (packet->stream_index == input.streamIndex && avcodec_send_packet(input.decoder.get(), packet.get()) >= 0)
            receive();
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input has ended, so it gives out the frames it held
    // back.
    avcodec_send_packet(input.decoder.get(), nullptr);
    receive();
}

template <class Sample>
InterleavedConverter<Sample>::InterleavedConverter(int channels, int sampleRate, std::vector<Sample>& output)
    : channels_(channels), sampleRate_(sampleRate), output_(output)
{
}

template <class Sample>
void InterleavedConverter<Sample>::convert(const AVFrame& frame)
{
    if (!matches(frame))
        reset(frame);
    run(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
}

template <class Sample>
void InterleavedConverter<Sample>::finish()
{
    if (resampler_)
        run(nullptr, 0);
}

template <class Sample>
bool InterleavedConverter<Sample>::matches(const AVFrame& frame) const
{
    return resampler_ && frame.format == inputFormat_ && frame.sample_rate == inputRate_
        && frame.ch_layout.nb_channels == inputChannels_;
}

template <class Sample>
void InterleavedConverter<Sample>::reset(const AVFrame& frame)
{
    // Flushed first, so the last samples of the old format land in the output before those of the
    // new one.
    finish();
    resampler_.reset();
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;
    inputChannels_ = frame.ch_layout.nb_channels;
    if (inputChannels_ < 1)
        throw Failure{};
    if (inputRate_ < minSampleRate || inputRate_ > maxSampleRate)
        throw Failure{0, "its sample rate of " + std::to_string(inputRate_) + " Hz is not supported"};
    // A native layout is passed on as it is; a channel order of another kind is replaced by the
    // default layout for its channel count.
    AVChannelLayout input{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&input, &frame.ch_layout);
    else
        av_channel_layout_default(&input, inputChannels_);
    AVChannelLayout output{};
    av_channel_layout_default(&output, channels_);
    SwrContext* context = nullptr;
    const int made = swr_alloc_set_opts2(&context, &output, sampleFormat<Sample>(), sampleRate_, &input,
                                         static_cast<AVSampleFormat>(inputFormat_), inputRate_, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (made < 0)
        throw Failure{};
    resampler_.reset(context);
    // One row of equal weights, 0.5 and 0.5 for stereo, set before `swr_init`, which would
    // otherwise build its own mix.
    if (channels_ == 1) {
        const std::vector<double> average(inputChannels_, 1.0 / inputChannels_);
        if (swr_set_matrix(context, average.data(), inputChannels_) < 0)
            throw Failure{};
    }
    if (swr_init(context) < 0)
        throw Failure{};
}

template <class Sample>
void InterleavedConverter<Sample>::run(const uint8_t** input, int count)
{
    // An upper bound on what can come out: the vector grows by it, then shrinks to the samples
    // made, or to its old size on an error.
    const int room = swr_get_out_samples(resampler_.get(), count);
    if (room <= 0)
        return;
    const std::size_t start = output_.size();
    output_.resize(start + static_cast<std::size_t>(room) * channels_);
    uint8_t* destination = reinterpret_cast<uint8_t*>(output_.data() + start);
    const int made = swr_convert(resampler_.get(), &destination, room, input, count);
    output_.resize(start + static_cast<std::size_t>(std::max(made, 0)) * channels_);
    if (made < 0)
        throw Failure{made};
    made_ += made;
    // Counted per channel, so the layout does not matter: at 22,050 Hz the limit is 4 × 3600 ×
    // 22,050 = 317,520,000 samples.
    if (made_ > static_cast<long long>(maxAudioHours) * 3600 * sampleRate_)
        throw Failure{0, "it is longer than " + std::to_string(maxAudioHours) + " hours"};
}

// The member bodies are in this source file, so other files can link only the sample types listed
// here.
template class InterleavedConverter<float>;
template class InterleavedConverter<std::int16_t>;

} // namespace zoetra::ffmpeg
