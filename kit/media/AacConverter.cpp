#include "kit/media/AacConverter.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/media/FFmpegSupport.hpp"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace zoetra::AacConverter {
namespace {

using ffmpeg::Failure;

void check(int result)
{
    if (result < 0)
        throw Failure{result};
}

/// A seekable in-memory file for the MPEG-4 muxer, which rewrites its header at the end.
class MemoryFile {
public:
    MemoryFile()
    {
        constexpr int bufferSize = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        context_ = avio_alloc_context(buffer, bufferSize, 1, this, nullptr, &MemoryFile::write, &MemoryFile::seek);
        if (!context_) {
            av_free(buffer);
            throw std::bad_alloc();
        }
    }
    ~MemoryFile()
    {
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    AVIOContext* context() const { return context_; }
    std::string take()
    {
        avio_flush(context_);
        return std::move(bytes_);
    }

private:
    static int write(void* opaque, uint8_t* data, int size)
    {
        auto& self = *static_cast<MemoryFile*>(opaque);
        const auto end = self.position_ + static_cast<std::size_t>(size);
        if (end > self.bytes_.size())
            self.bytes_.resize(end);
        std::memcpy(self.bytes_.data() + self.position_, data, size);
        self.position_ = end;
        return size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto& self = *static_cast<MemoryFile*>(opaque);
        const auto size = static_cast<int64_t>(self.bytes_.size());
        int64_t target = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_CUR:
            target += static_cast<int64_t>(self.position_);
            break;
        case SEEK_END:
            target += size;
            break;
        case SEEK_SET:
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0)
            return AVERROR(EINVAL);
        self.position_ = static_cast<std::size_t>(target);
        return target;
    }

    AVIOContext* context_ = nullptr;
    std::string bytes_;
    std::size_t position_ = 0;
};

int encoderRate(const AVCodec& codec, int sourceRate)
{
    for (const int* rate = codec.supported_samplerates; rate && *rate; ++rate)
        if (*rate == sourceRate)
            return sourceRate;
    return 44100;
}

ffmpeg::CodecPointer openEncoder(const AVCodecContext& decoder, const AVOutputFormat& container)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw Failure{};
    ffmpeg::CodecPointer encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        throw std::bad_alloc();
    const int channels = decoder.ch_layout.nb_channels == 1 ? 1 : 2;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->sample_rate = encoderRate(*codec, decoder.sample_rate);
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = 96000 * channels;
    encoder->time_base = AVRational{1, encoder->sample_rate};
    if (container.flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        throw Failure{};
    return encoder;
}

/// Feeds interleaved float samples to the AAC encoder in frames of its size and
/// writes the packets it produces.
class AacWriter {
public:
    AacWriter(AVFormatContext& output, AVCodecContext& encoder, AVStream& stream)
        : output_(output), encoder_(encoder), stream_(stream), frame_(av_frame_alloc()), packet_(av_packet_alloc())
    {
        if (!frame_ || !packet_)
            throw std::bad_alloc();
    }

    /// Encodes every whole frame in `pending`; with `last`, the remainder too, and drains the encoder.
    void encode(std::vector<float>& pending, bool last)
    {
        const int channels = encoder_.ch_layout.nb_channels;
        const std::size_t frameSize = static_cast<std::size_t>(encoder_.frame_size) * channels;
        std::size_t used = 0;
        while (pending.size() - used >= frameSize || (last && pending.size() > used)) {
            const std::size_t count = std::min(frameSize, pending.size() - used) / channels;
            send(pending.data() + used, static_cast<int>(count));
            used += count * channels;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        if (last) {
            check(avcodec_send_frame(&encoder_, nullptr));
            writePackets();
        }
    }

private:
    void send(const float* interleaved, int count)
    {
        av_frame_unref(frame_.get());
        frame_->nb_samples = count;
        frame_->format = encoder_.sample_fmt;
        frame_->sample_rate = encoder_.sample_rate;
        check(av_channel_layout_copy(&frame_->ch_layout, &encoder_.ch_layout));
        check(av_frame_get_buffer(frame_.get(), 0));
        const int channels = encoder_.ch_layout.nb_channels;
        for (int c = 0; c < channels; ++c) {
            auto* plane = reinterpret_cast<float*>(frame_->extended_data[c]);
            for (int i = 0; i < count; ++i)
                plane[i] = interleaved[i * channels + c];
        }
        frame_->pts = nextPts_;
        nextPts_ += count;
        check(avcodec_send_frame(&encoder_, frame_.get()));
        writePackets();
    }

    void writePackets()
    {
        int result;
        while ((result = avcodec_receive_packet(&encoder_, packet_.get())) >= 0) {
            av_packet_rescale_ts(packet_.get(), encoder_.time_base, stream_.time_base);
            packet_->stream_index = stream_.index;
            check(av_interleaved_write_frame(&output_, packet_.get()));
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
            throw Failure{result};
    }

    AVFormatContext& output_;
    AVCodecContext& encoder_;
    AVStream& stream_;
    ffmpeg::FramePointer frame_;
    ffmpeg::PacketPointer packet_;
    int64_t nextPts_ = 0;
};

struct OutputFreer {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};

std::string convert(ffmpeg::AudioInput& input)
{
    MemoryFile file;
    AVFormatContext* made = nullptr;
    check(avformat_alloc_output_context2(&made, nullptr, "ipod", "music.m4a"));
    std::unique_ptr<AVFormatContext, OutputFreer> output(made);
    output->pb = file.context();
    ffmpeg::CodecPointer encoder = openEncoder(*input.decoder, *output->oformat);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        throw std::bad_alloc();
    check(avcodec_parameters_from_context(stream->codecpar, encoder.get()));
    stream->time_base = encoder->time_base;
    check(avformat_write_header(output.get(), nullptr));

    std::vector<float> pending;
    ffmpeg::InterleavedConverter<float> converter(encoder->ch_layout.nb_channels, encoder->sample_rate, pending);
    AacWriter writer(*output, *encoder, *stream);
    ffmpeg::decodeFrames(input, [&](const AVFrame& frame) {
        converter.convert(frame);
        writer.encode(pending, false);
    });
    converter.finish();
    writer.encode(pending, true);
    check(av_write_trailer(output.get()));
    return file.take();
}

} // namespace

std::string toM4a(const std::filesystem::path& source)
{
    const std::string cantConvert = "can't convert " + source.filename().string();
    ffmpeg::AudioInput input;
    try {
        input = ffmpeg::openAudio(source);
    } catch (const Failure& failure) {
        // A file that could not be opened at all is named, not described.
        throw failure.reason.empty() ? AudioAnalysisError::notAudio(cantConvert)
                                     : AudioAnalysisError::unreadable(cantConvert);
    }
    try {
        return convert(input);
    } catch (const Failure& failure) {
        throw failure.audioError(cantConvert);
    }
}

} // namespace zoetra::AacConverter
