#include "kit/media/MovieWriter.hpp"

#include "kit/media/FFmpegSupport.hpp"
#include "kit/media/VideoColourConversion.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zoetra {

namespace {

void check(int code, const std::string& what)
{
    if (code < 0)
        throw MovieError(what + ": " + ffmpeg::errorText(code));
}

struct CodecChoice {
    const char* encoder;
    AVPixelFormat pixelFormat;
    const char* profile; ///< ProRes profile, or null
};

/// libx264's preset and the options put back on top of it. An export's pages
/// keep every core busy, so each share of the CPU the encoder takes is a share of
/// frames the browsers do not render. At the export's fixed bit rate "ultrafast"
/// with CABAC and the deblocking filter back on keeps "superfast"'s quality
/// (54.9 dB PSNR on moving shapes and text, 57.7 dB on the sample, 1.7 and 1.1 dB
/// under "veryfast", never under 51 dB) for 35 % of "veryfast"'s encoder time.
constexpr const char* h264Preset = "ultrafast";
constexpr const char* h264Options = "cabac=1:deblock=1";

/// FFmpeg's ProRes encoder without rate control (prores_aw): a 1080p 4444
/// frame takes it about a quarter of the CPU time prores_ks spends searching
/// quantisers, at the same PSNR and a smaller file, alpha and colour tags
/// kept. It takes only even widths; prores_ks encodes the odd ones.
const char* proResEncoder(int width)
{
    return width % 2 == 0 ? "prores_aw" : "prores_ks";
}

CodecChoice choice(MovieWriter::Codec codec, int width)
{
    switch (codec) {
    case MovieWriter::Codec::h264:
        return {"libx264", AV_PIX_FMT_YUV420P, nullptr};
    case MovieWriter::Codec::hevc:
        return {"libx265", AV_PIX_FMT_YUV420P, nullptr};
    case MovieWriter::Codec::prores422:
        return {proResEncoder(width), AV_PIX_FMT_YUV422P10LE, "2"};
    case MovieWriter::Codec::prores4444:
        return {proResEncoder(width), AV_PIX_FMT_YUVA444P10LE, "4"};
    }
    return {"libx264", AV_PIX_FMT_YUV420P, nullptr};
}

bool isFourTwoZero(MovieWriter::Codec codec)
{
    return codec == MovieWriter::Codec::h264 || codec == MovieWriter::Codec::hevc;
}

/// Threads converting each frame to the encoder's pixel format: a 1080p frame
/// takes one thread about 10 ms, the encoder's own thread would wait for it.
/// Counted from the cores this process may run on.
int conversionThreads()
{
    return std::clamp(av_cpu_count() / 2, 1, 4);
}

/// How the converter reads a frame: 32-bit B, G, R, A, or R, G, B, A.
AVPixelFormat converterSource(const QImage& image)
{
    return image.format() == QImage::Format_RGBA8888 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
}

/// A converter from 32-bit `source` frames of the movie's size to `format`,
/// BT.709 limited range, slicing each frame over a few threads.
SwsContext* makeConverter(int width, int height, AVPixelFormat source, AVPixelFormat format)
{
    SwsContext* converter = sws_alloc_context();
    if (!converter)
        return nullptr;
    av_opt_set_int(converter, "srcw", width, 0);
    av_opt_set_int(converter, "srch", height, 0);
    av_opt_set_int(converter, "src_format", source, 0);
    av_opt_set_int(converter, "dstw", width, 0);
    av_opt_set_int(converter, "dsth", height, 0);
    av_opt_set_int(converter, "dst_format", format, 0);
    av_opt_set_int(converter, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(converter, "threads", conversionThreads(), 0);
    if (sws_init_context(converter, nullptr, nullptr) < 0) {
        sws_freeContext(converter);
        return nullptr;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0;
    int targetRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    sws_getColorspaceDetails(converter, &inverse, &sourceRange, &table, &targetRange, &brightness, &contrast, &saturation);
    sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, brightness, contrast, saturation);
    return converter;
}

/// The frame as the converter reads it: B, G, R, A (or, with alpha kept, also
/// R, G, B, A) bytes of the encoded size. With alpha kept, the alpha is
/// straight; without, a partly transparent pixel is composited over black
/// (premultiplied colour, alpha ignored), which is what a JPEG capture of the
/// same page holds. Frames already in that form are used as they are.
QImage converterInput(const QImage& image, bool keepsAlpha, int width, int height)
{
    QImage source = image;
    if (keepsAlpha && source.format() != QImage::Format_ARGB32 && source.format() != QImage::Format_RGBA8888)
        source = source.convertToFormat(QImage::Format_ARGB32);
    else if (!keepsAlpha && source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32_Premultiplied)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.width() != width || source.height() != height)
        source = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return source;
}

/// The pixels of a 32-bit frame with straight alpha, as `converterInput` gives them.
FourChannelPixels fourChannelPixels(const QImage& image)
{
    return {image.constBits(), static_cast<int>(image.bytesPerLine()), image.width(), image.height(),
            image.format() == QImage::Format_RGBA8888 ? PixelOrder::rgba : PixelOrder::bgra};
}

/// An AVFrame that borrows the image's pixels for one conversion.
struct BorrowedFrame {
    AVFrame* frame = av_frame_alloc();

    explicit BorrowedFrame(const QImage& image)
    {
        if (!frame)
            throw MovieError("Out of memory");
        const auto bytes = static_cast<size_t>(image.sizeInBytes());
        frame->buf[0] = av_buffer_create(const_cast<uint8_t*>(image.constBits()), bytes, [](void*, uint8_t*) {},
                                         nullptr, AV_BUFFER_FLAG_READONLY);
        if (!frame->buf[0])
            throw MovieError("Out of memory");
        frame->data[0] = frame->buf[0]->data;
        frame->linesize[0] = static_cast<int>(image.bytesPerLine());
        frame->format = converterSource(image);
        frame->width = image.width();
        frame->height = image.height();
    }
    ~BorrowedFrame() { av_frame_free(&frame); }
    BorrowedFrame(const BorrowedFrame&) = delete;
    BorrowedFrame& operator=(const BorrowedFrame&) = delete;
};

} // namespace

struct MovieWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    /// Converted frames, reused: an encoder with frame threads holds on to the
    /// frames it is still encoding, so each new frame takes one it has let go,
    /// and a new one only when all are busy.
    std::vector<AVFrame*> frames;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    AVPixelFormat scalerSource = AV_PIX_FMT_NONE;
    long long index = 0;
    bool keepsAlpha = false;
    bool headerWritten = false;
    bool finished = false;

    ~State()
    {
        if (format && headerWritten && !finished)
            av_write_trailer(format);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&encoder);
        for (AVFrame* frame : frames)
            av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
    }

    /// The converter from `source` frames, made anew when the source's form changes.
    SwsContext* converterFrom(AVPixelFormat source)
    {
        if (scaler && scalerSource == source)
            return scaler;
        sws_freeContext(std::exchange(scaler, nullptr));
        scaler = makeConverter(encoder->width, encoder->height, source, encoder->pix_fmt);
        if (!scaler)
            throw MovieError("The frames cannot be converted for the encoder");
        scalerSource = source;
        return scaler;
    }

    /// Stamps the frame with the next time and the colour tags and encodes it.
    void encode(AVFrame* frame)
    {
        frame->pts = index * 1000;
        frame->color_primaries = AVCOL_PRI_BT709;
        frame->color_trc = AVCOL_TRC_BT709;
        frame->colorspace = AVCOL_SPC_BT709;
        frame->color_range = AVCOL_RANGE_MPEG;
        ++index;
        check(avcodec_send_frame(encoder, frame), "Encoding a frame failed");
        drain();
    }

    /// A frame of the encoder's size and format that nothing else holds.
    AVFrame* unusedFrame()
    {
        for (AVFrame* frame : frames)
            if (av_frame_is_writable(frame))
                return frame;
        AVFrame* frame = av_frame_alloc();
        if (!frame)
            throw MovieError("Out of memory");
        frames.push_back(frame);
        frame->format = encoder->pix_fmt;
        frame->width = encoder->width;
        frame->height = encoder->height;
        check(av_frame_get_buffer(frame, 0), "Out of memory");
        return frame;
    }

    void drain()
    {
        for (;;) {
            const int received = avcodec_receive_packet(encoder, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "Encoding a frame failed");
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet), "Writing the movie failed");
        }
    }
};

std::pair<int, int> MovieWriter::encodedSize(Codec codec, int width, int height)
{
    if (!isFourTwoZero(codec))
        return {width, height};
    return {width + (width % 2), height + (height % 2)};
}

MovieWriter::MovieWriter(const std::filesystem::path& file, const Settings& settings) : state_(std::make_unique<State>())
{
    ffmpeg::quietLogs();
    const long long timescale = std::llround(settings.fps * 1000);
    if (!std::isfinite(settings.fps) || settings.fps <= 0 || timescale <= 0 || timescale > INT32_MAX ||
        settings.width <= 0 || settings.height <= 0)
        throw MovieError("The movie's size or frame rate cannot be written");
    const auto [width, height] = encodedSize(settings.codec, settings.width, settings.height);
    const CodecChoice codec = choice(settings.codec, width);
    State& s = *state_;
    const std::string path = ffmpeg::localFileUrl(file);
    const char* container = settings.codec == Codec::h264 || settings.codec == Codec::hevc ? "mp4" : "mov";
    check(avformat_alloc_output_context2(&s.format, nullptr, container, path.c_str()), "Creating the movie failed");
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    if (!encoder)
        throw MovieError(std::string("The encoder ") + codec.encoder + " is not available");
    s.stream = avformat_new_stream(s.format, nullptr);
    s.encoder = avcodec_alloc_context3(encoder);
    if (!s.stream || !s.encoder)
        throw MovieError("Creating the movie failed");
    AVCodecContext& c = *s.encoder;
    c.width = width;
    c.height = height;
    c.pix_fmt = codec.pixelFormat;
    c.time_base = AVRational{1, static_cast<int>(timescale)};
    c.framerate = AVRational{static_cast<int>(timescale), 1000};
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.colorspace = AVCOL_SPC_BT709;
    c.color_range = AVCOL_RANGE_MPEG;
    if (settings.bitRate)
        c.bit_rate = *settings.bitRate;
    // FFmpeg's own encoders (ProRes) run on one thread unless told otherwise.
    c.thread_count = settings.threads;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (codec.profile)
        av_dict_set(&options, "profile", codec.profile, 0);
    if (settings.codec == Codec::h264) {
        av_dict_set(&options, "preset", h264Preset, 0);
        av_dict_set(&options, "x264-params", h264Options, 0);
    }
    if (settings.codec == Codec::hevc)
        av_dict_set(&options, "x265-params", "log-level=error", 0);
    const int opened = avcodec_open2(&c, encoder, &options);
    av_dict_free(&options);
    check(opened, "Opening the encoder failed");
    check(avcodec_parameters_from_context(s.stream->codecpar, &c), "Creating the movie failed");
    if (settings.codec == Codec::hevc)
        s.stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    s.stream->time_base = c.time_base;
    s.stream->avg_frame_rate = c.framerate;
    check(avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE), "Creating the movie file failed");
    check(avformat_write_header(s.format, nullptr), "Writing the movie failed");
    s.headerWritten = true;

    s.packet = av_packet_alloc();
    if (!s.packet)
        throw MovieError("Out of memory");
    s.keepsAlpha = settings.codec == Codec::prores4444;
    s.converterFrom(AV_PIX_FMT_BGRA);
}

MovieWriter::~MovieWriter() = default;

void MovieWriter::append(const QImage& image)
{
    State& s = *state_;
    const QImage source = converterInput(image, s.keepsAlpha, s.encoder->width, s.encoder->height);
    AVFrame* frame = s.unusedFrame();
    if (s.encoder->pix_fmt == AV_PIX_FMT_YUVA444P10LE) {
        // A third of the converter's CPU time: one vectorised pass, no intermediate rows.
        convertToVideoYuva444(fourChannelPixels(source), frame->data, frame->linesize);
    } else {
        const BorrowedFrame input(source);
        check(sws_scale_frame(s.converterFrom(converterSource(source)), frame, input.frame),
              "Converting a frame failed");
    }
    s.encode(frame);
}

void MovieWriter::append(const JpegSamples& samples)
{
    State& s = *state_;
    if (s.encoder->pix_fmt != AV_PIX_FMT_YUV420P || samples.width != s.encoder->width ||
        samples.height != s.encoder->height)
        throw MovieError("The frame's samples do not fit the movie");
    AVFrame* frame = s.unusedFrame();
    convertJpegToVideoYuv(samples, frame->data, frame->linesize);
    s.encode(frame);
}

bool MovieWriter::takesJpegSamples(Codec codec)
{
    return isFourTwoZero(codec);
}

void MovieWriter::finish()
{
    State& s = *state_;
    check(avcodec_send_frame(s.encoder, nullptr), "Encoding a frame failed");
    s.drain();
    check(av_write_trailer(s.format), "Finishing the movie failed");
    s.finished = true;
    check(avio_closep(&s.format->pb), "Finishing the movie failed");
}

namespace {

struct Input {
    AVFormatContext* context = nullptr;
    ~Input() { avformat_close_input(&context); }
};

void openInput(Input& input, const std::filesystem::path& file, const std::string& what)
{
    const std::string opening = "Opening the " + what + " failed";
    try {
        check(ffmpeg::openLocalFile(&input.context, file), opening);
    } catch (const ffmpeg::Failure& failure) {
        throw MovieError(opening + ": " + failure.description(opening));
    }
    check(avformat_find_stream_info(input.context, nullptr), "Reading the " + what + " failed");
}

} // namespace

bool MovieWriter::musicFits(const std::filesystem::path& music, const char* container)
{
    Input audio;
    openInput(audio, music, "music");
    const int audioIndex = av_find_best_stream(audio.context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audioIndex < 0)
        return true; // nothing to copy
    // The muxer is asked as `addMusic` will ask it, on a header written to
    // memory: its codec table alone lets through what it then refuses at the
    // end of an export (FLAC in MP4 is "experimental", for one).
    AVFormatContext* trial = nullptr;
    if (avformat_alloc_output_context2(&trial, nullptr, container, nullptr) < 0)
        return false;
    struct TrialGuard {
        AVFormatContext* context;
        ~TrialGuard()
        {
            if (context->pb) {
                std::uint8_t* bytes = nullptr;
                avio_close_dyn_buf(context->pb, &bytes);
                av_free(bytes);
            }
            avformat_free_context(context);
        }
    } guard{trial};
    AVStream* stream = avformat_new_stream(trial, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, audio.context->streams[audioIndex]->codecpar) < 0)
        return false;
    stream->codecpar->codec_tag = 0;
    stream->time_base = audio.context->streams[audioIndex]->time_base;
    if (avio_open_dyn_buf(&trial->pb) < 0)
        return false;
    // The muxer's refusal is the answer here, not a message for standard error.
    const int logLevel = av_log_get_level();
    av_log_set_level(AV_LOG_FATAL);
    const bool fits = avformat_write_header(trial, nullptr) >= 0;
    av_log_set_level(logLevel);
    return fits;
}

void MovieWriter::addMusic(const std::filesystem::path& silentMovie, const std::filesystem::path& music, double offset,
                           double duration, const std::filesystem::path& destination, const char* container)
{
    Input video;
    Input audio;
    openInput(video, silentMovie, "rendered movie");
    openInput(audio, music, "music");
    const int videoIndex = av_find_best_stream(video.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(audio.context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);

    AVFormatContext* output = nullptr;
    const std::string path = ffmpeg::localFileUrl(destination);
    check(avformat_alloc_output_context2(&output, nullptr, container, path.c_str()), "Creating the movie failed");
    struct OutputGuard {
        AVFormatContext* context;
        ~OutputGuard()
        {
            if (context && context->pb)
                avio_closep(&context->pb);
            avformat_free_context(context);
        }
    } guard{output};

    AVStream* videoOut = nullptr;
    AVStream* audioOut = nullptr;
    if (videoIndex >= 0) {
        videoOut = avformat_new_stream(output, nullptr);
        check(avcodec_parameters_copy(videoOut->codecpar, video.context->streams[videoIndex]->codecpar), "Copying the picture failed");
        videoOut->time_base = video.context->streams[videoIndex]->time_base;
        videoOut->avg_frame_rate = video.context->streams[videoIndex]->avg_frame_rate;
    }
    if (audioIndex >= 0) {
        audioOut = avformat_new_stream(output, nullptr);
        check(avcodec_parameters_copy(audioOut->codecpar, audio.context->streams[audioIndex]->codecpar), "Copying the music failed");
        audioOut->codecpar->codec_tag = 0;
        audioOut->time_base = audio.context->streams[audioIndex]->time_base;
    }
    check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "Creating the movie file failed");
    check(avformat_write_header(output, nullptr), "Writing the movie failed");

    AVPacket* packet = av_packet_alloc();
    struct PacketGuard {
        AVPacket* packet;
        ~PacketGuard() { av_packet_free(&packet); }
    } packetGuard{packet};

    if (videoOut) {
        const AVRational base = video.context->streams[videoIndex]->time_base;
        while (av_read_frame(video.context, packet) >= 0) {
            if (packet->stream_index == videoIndex) {
                av_packet_rescale_ts(packet, base, videoOut->time_base);
                packet->stream_index = videoOut->index;
                packet->pos = -1;
                check(av_interleaved_write_frame(output, packet), "Writing the movie failed");
            }
            av_packet_unref(packet);
        }
    }
    if (audioOut) {
        const AVStream* in = audio.context->streams[audioIndex];
        const long long start = av_rescale_q(std::llround(offset * AV_TIME_BASE), AV_TIME_BASE_Q, in->time_base);
        const long long end = av_rescale_q(std::llround((offset + duration) * AV_TIME_BASE), AV_TIME_BASE_Q, in->time_base);
        if (offset > 0)
            av_seek_frame(audio.context, audioIndex, start, AVSEEK_FLAG_BACKWARD);
        while (av_read_frame(audio.context, packet) >= 0) {
            const bool ours = packet->stream_index == audioIndex && packet->pts != AV_NOPTS_VALUE;
            if (ours && packet->pts >= end) {
                av_packet_unref(packet);
                break;
            }
            if (ours && packet->pts >= start) {
                packet->pts -= start;
                packet->dts = packet->dts == AV_NOPTS_VALUE ? packet->pts : packet->dts - start;
                av_packet_rescale_ts(packet, in->time_base, audioOut->time_base);
                packet->stream_index = audioOut->index;
                packet->pos = -1;
                check(av_interleaved_write_frame(output, packet), "Writing the movie failed");
            }
            av_packet_unref(packet);
        }
    }
    check(av_write_trailer(output), "Finishing the movie failed");
}

} // namespace zoetra
