#include "kit/media/MovieWriter.hpp"

#include "kit/core/Uuid.hpp"
#include "kit/media/FFmpegSupport.hpp"
#include "kit/media/MovieError.hpp"

#include <cstring>
#include <system_error>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace zoetra {
namespace {

struct OutputFreer {
    void operator()(AVFormatContext* context) const
    {
        if (context && context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using OutputPointer = std::unique_ptr<AVFormatContext, OutputFreer>;
using ScalerPointer = std::unique_ptr<SwsContext, ScalerFreer>;

void check(int result)
{
    if (result < 0)
        throw MovieError::writeFailed(ffmpeg::errorText(result));
}

struct Codec {
    const char* encoder;
    AVPixelFormat pixels;
};

Codec codecOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
        return {"libx264", AV_PIX_FMT_YUV420P};
    case ExportFormat::hevc:
        return {"libx265", AV_PIX_FMT_YUV420P};
    case ExportFormat::prores422:
        return {"prores_ks", AV_PIX_FMT_YUV422P10LE};
    case ExportFormat::prores4444:
        return {"prores_ks", AV_PIX_FMT_YUVA444P10LE};
    }
    return {};
}

bool hasAlpha(ExportFormat format)
{
    return format == ExportFormat::prores4444;
}

int evenUp(int side, bool subsampled)
{
    return subsampled && side % 2 ? side + 1 : side;
}

void tagBt709(AVFrame& frame)
{
    frame.color_primaries = AVCOL_PRI_BT709;
    frame.color_trc = AVCOL_TRC_BT709;
    frame.colorspace = AVCOL_SPC_BT709;
    frame.color_range = AVCOL_RANGE_MPEG;
}

/// `image` grown to `size` by repeating its last column and row.
QImage padded(const QImage& image, QSize size)
{
    if (image.size() == size)
        return image;
    QImage result(size, image.format());
    const int width = image.width();
    for (int y = 0; y < size.height(); ++y) {
        const auto* source = reinterpret_cast<const quint32*>(image.constScanLine(std::min(y, image.height() - 1)));
        auto* target = reinterpret_cast<quint32*>(result.scanLine(y));
        std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
        for (int x = width; x < size.width(); ++x)
            target[x] = source[width - 1];
    }
    return result;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& destination)
{
    return destination.parent_path() / ("." + destination.filename().string() + "-" + makeUuidString() + ".part");
}

} // namespace

struct MovieWriter::Encoder {
    std::filesystem::path destination;
    std::filesystem::path temporary;
    ExportFormat format;
    MovieParameters parameters;
    QSize size;
    OutputPointer output;
    ffmpeg::CodecPointer codec;
    AVStream* videoStream = nullptr;
    ScalerPointer scaler;
    ffmpeg::FramePointer frame{av_frame_alloc()};
    ffmpeg::PacketPointer packet{av_packet_alloc()};
    std::int64_t nextFrame = 0;
    bool finished = false;

    // The music, copied packet by packet.
    std::optional<ffmpeg::AudioInput> music;
    double musicOffset = 0;
    AVStream* audioStream = nullptr;
    ffmpeg::PacketPointer musicPacket{av_packet_alloc()};
    bool musicPending = false;
    bool musicDone = true;

    Encoder(const std::filesystem::path& target, ExportFormat movieFormat, const MovieParameters& movie)
        : destination(target), temporary(temporaryBeside(target)), format(movieFormat), parameters(movie)
    {
        if (!frame || !packet || !musicPacket)
            throw std::bad_alloc();
        const Codec codecInfo = codecOf(format);
        const bool subsampled = codecInfo.pixels == AV_PIX_FMT_YUV420P;
        size = QSize(evenUp(parameters.width, subsampled), evenUp(parameters.height, subsampled));
    }

    ~Encoder()
    {
        if (finished)
            return;
        output.reset();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }

    void open(const std::optional<MovieWriter::Music>& withMusic)
    {
        // Encoder chatter belongs to FFmpeg's own command line, not to our users' terminals.
        av_log_set_level(AV_LOG_ERROR);
        AVFormatContext* made = nullptr;
        check(avformat_alloc_output_context2(&made, nullptr,
                                             fileType(format) == MovieFileType::mpeg4 ? "mp4" : "mov", nullptr));
        output.reset(made);
        openVideo();
        if (withMusic)
            openMusic(*withMusic);
        const std::string url = "file:" + temporary.string();
        check(avio_open(&output->pb, url.c_str(), AVIO_FLAG_WRITE));
        check(avformat_write_header(output.get(), nullptr));
    }

    void openVideo()
    {
        const Codec codecInfo = codecOf(format);
        const AVCodec* encoder = avcodec_find_encoder_by_name(codecInfo.encoder);
        if (!encoder)
            throw MovieError::writeFailed(std::string("the encoder ") + codecInfo.encoder + " is not available");
        codec.reset(avcodec_alloc_context3(encoder));
        if (!codec)
            throw std::bad_alloc();
        codec->width = size.width();
        codec->height = size.height();
        codec->pix_fmt = codecInfo.pixels;
        codec->time_base = AVRational{1, parameters.timescale};
        codec->framerate = AVRational{parameters.timescale, 1000};
        codec->sample_aspect_ratio = AVRational{1, 1};
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_BT709;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_range = AVCOL_RANGE_MPEG;
        if (parameters.averageBitRate)
            codec->bit_rate = *parameters.averageBitRate;
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (format == ExportFormat::h264)
            av_dict_set(&options, "profile", "high", 0);
        if (format == ExportFormat::prores422)
            av_dict_set(&options, "profile", "standard", 0);
        if (format == ExportFormat::prores4444)
            av_dict_set(&options, "profile", "4444", 0);
        if (format == ExportFormat::hevc) {
            av_dict_set(&options, "profile", "main", 0);
            av_dict_set(&options, "x265-params", "log-level=error", 0);
        }
        const int opened = avcodec_open2(codec.get(), encoder, &options);
        av_dict_free(&options);
        check(opened);

        videoStream = avformat_new_stream(output.get(), nullptr);
        if (!videoStream)
            throw std::bad_alloc();
        check(avcodec_parameters_from_context(videoStream->codecpar, codec.get()));
        if (format == ExportFormat::hevc)
            videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
        videoStream->time_base = codec->time_base;
        videoStream->avg_frame_rate = codec->framerate;

        const AVPixelFormat source = hasAlpha(format) ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB0;
        scaler.reset(sws_getContext(size.width(), size.height(), source, size.width(), size.height(),
                                    codecInfo.pixels, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                    nullptr, nullptr));
        if (!scaler)
            throw MovieError::writeFailed("no pixel conversion to " + std::string(av_get_pix_fmt_name(codecInfo.pixels)));
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scaler.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }

    void openMusic(const MovieWriter::Music& withMusic)
    {
        try {
            music = ffmpeg::openAudio(withMusic.file);
        } catch (const ffmpeg::Failure& failure) {
            throw MovieError::musicUnreadable(failure.code ? ffmpeg::errorText(failure.code)
                                                           : withMusic.file.filename().string() + " holds no audio");
        }
        musicOffset = withMusic.offset;
        const AVStream& source = music->stream();
        const double stated = music->statedDuration();
        if (stated > 0 && musicOffset >= stated)
            return; // the video starts after the music has ended
        if (avformat_query_codec(output->oformat, source.codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            throw MovieError::musicUnreadable(std::string(avcodec_get_name(source.codecpar->codec_id))
                                              + " audio can't be copied into this movie format");
        audioStream = avformat_new_stream(output.get(), nullptr);
        if (!audioStream)
            throw std::bad_alloc();
        check(avcodec_parameters_copy(audioStream->codecpar, source.codecpar));
        audioStream->codecpar->codec_tag = 0;
        audioStream->time_base = source.time_base;
        if (musicOffset > 0) {
            const auto target = static_cast<std::int64_t>(musicOffset / av_q2d(source.time_base));
            av_seek_frame(music->format.get(), music->streamIndex, target, AVSEEK_FLAG_BACKWARD);
        }
        musicDone = false;
    }

    void append(const QImage& image)
    {
        if (image.isNull())
            throw MovieError::writeFailed("a frame has no pixels");
        QImage pixels = image;
        if (pixels.size() != QSize(parameters.width, parameters.height))
            pixels = pixels.scaled(parameters.width, parameters.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixels = padded(pixels.convertToFormat(hasAlpha(format) ? QImage::Format_RGBA8888
                                                                : QImage::Format_RGBA8888_Premultiplied),
                        size);
        encode(pixels);
        copyMusicUntil(parameters.frameTime(nextFrame));
    }

    void encode(const QImage& pixels)
    {
        av_frame_unref(frame.get());
        frame->format = codec->pix_fmt;
        frame->width = size.width();
        frame->height = size.height();
        check(av_frame_get_buffer(frame.get(), 0));
        const uint8_t* source[] = {pixels.constBits()};
        const int stride[] = {static_cast<int>(pixels.bytesPerLine())};
        check(sws_scale(scaler.get(), source, stride, 0, size.height(), frame->data, frame->linesize));
        tagBt709(*frame);
        frame->pts = nextFrame * 1000;
        ++nextFrame;
        check(avcodec_send_frame(codec.get(), frame.get()));
        writePackets();
    }

    void writePackets()
    {
        int result;
        while ((result = avcodec_receive_packet(codec.get(), packet.get())) >= 0) {
            av_packet_rescale_ts(packet.get(), codec->time_base, videoStream->time_base);
            packet->stream_index = videoStream->index;
            check(av_interleaved_write_frame(output.get(), packet.get()));
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
            check(result);
    }

    /// Copies the music packets that start before `videoSeconds` (video time).
    void copyMusicUntil(double videoSeconds)
    {
        const double limit = std::min(videoSeconds, parameters.duration);
        while (!musicDone) {
            if (!musicPending && !readMusicPacket())
                return;
            const double timeBase = av_q2d(music->stream().time_base);
            const std::int64_t stamp = musicPacket->pts != AV_NOPTS_VALUE ? musicPacket->pts : musicPacket->dts;
            const double start = static_cast<double>(stamp) * timeBase - musicOffset;
            const double end = start + static_cast<double>(musicPacket->duration) * timeBase;
            if (start >= parameters.duration) {
                musicDone = true;
                return;
            }
            if (start >= limit && limit < parameters.duration)
                return; // keep it for later
            musicPending = false;
            if (end <= 0 && musicPacket->duration > 0)
                continue; // before the video starts
            writeMusicPacket(static_cast<std::int64_t>(std::llround(musicOffset / timeBase)));
        }
    }

    bool readMusicPacket()
    {
        while (true) {
            av_packet_unref(musicPacket.get());
            if (av_read_frame(music->format.get(), musicPacket.get()) < 0) {
                musicDone = true;
                return false;
            }
            if (musicPacket->stream_index == music->streamIndex) {
                musicPending = true;
                return true;
            }
        }
    }

    void writeMusicPacket(std::int64_t shift)
    {
        if (musicPacket->pts != AV_NOPTS_VALUE)
            musicPacket->pts -= shift;
        if (musicPacket->dts != AV_NOPTS_VALUE)
            musicPacket->dts -= shift;
        musicPacket->pos = -1;
        musicPacket->stream_index = audioStream->index;
        av_packet_rescale_ts(musicPacket.get(), music->stream().time_base, audioStream->time_base);
        check(av_interleaved_write_frame(output.get(), musicPacket.get()));
    }

    void finish()
    {
        check(avcodec_send_frame(codec.get(), nullptr));
        writePackets();
        copyMusicUntil(parameters.duration);
        check(av_write_trailer(output.get()));
        check(avio_closep(&output->pb));
        std::error_code failure;
        std::filesystem::rename(temporary, destination, failure);
        if (failure)
            throw MovieError::writeFailed(failure.message());
        finished = true;
    }
};

MovieWriter::MovieWriter(const std::filesystem::path& destination, ExportFormat format,
                         const MovieParameters& parameters, const std::optional<Music>& music)
    : encoder_(std::make_unique<Encoder>(destination, format, parameters))
{
    encoder_->open(music);
}

MovieWriter::~MovieWriter() = default;

void MovieWriter::append(const QImage& frame)
{
    encoder_->append(frame);
}

void MovieWriter::finish()
{
    encoder_->finish();
}

QSize MovieWriter::encodedSize() const
{
    return encoder_->size;
}

const std::filesystem::path& MovieWriter::temporaryFile() const
{
    return encoder_->temporary;
}

} // namespace zoetra
