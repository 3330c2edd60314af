#pragma once

#include "kit/core/Error.hpp"
#include "kit/media/JpegSamples.hpp"

#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>

namespace zoetra {

/// A failure of writing a movie; the text names what failed.
class MovieError : public Error {
public:
    using Error::Error;
};

/// Writes frames into a movie file with FFmpeg: H.264 (libx264, preset veryfast) or HEVC
/// (libx265, tagged hvc1) in MPEG-4, ProRes 422 or ProRes 4444 with alpha
/// (prores_aw; prores_ks for odd widths) in QuickTime. Frame i is presented at
/// i × 1000 on a time base of round(fps × 1000) units per second. BT.709 colour is set on every frame.
/// Each frame is converted to the encoder's pixel format on a few threads;
/// a JPEG's samples go to H.264 and HEVC in one step, without RGB between.
///
/// Only ProRes 4444 keeps alpha; the other formats composite partly
/// transparent pixels over black.
///
/// 4:2:0 formats (H.264, HEVC) need even sizes: an odd width or height is
/// rounded up to the next even number and the frames are scaled to it.
class MovieWriter {
public:
    enum class Codec { h264, hevc, prores422, prores4444 };

    struct Settings {
        Codec codec = Codec::h264;
        int width = 0;
        int height = 0;
        double fps = 30;
        /// Average bits per second (H.264 and HEVC only).
        std::optional<long long> bitRate;
        /// The encoder's threads; 0 lets the encoder take one or more per core.
        int threads = 0;
    };

    /// Opens `file` for writing; throws `MovieError`.
    MovieWriter(const std::filesystem::path& file, const Settings& settings);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    /// Encodes the next frame (scaled when its size differs). Frames must come in
    /// order. Frames in the form the format reads are not copied: ARGB32 or
    /// RGBA8888 for ProRes 4444, RGB32 or ARGB32_Premultiplied for the others.
    void append(const QImage& frame);
    /// Encodes the next frame from a JPEG's samples of exactly the encoded
    /// size; only for codecs that `takeJpegSamples`. Throws `MovieError`.
    void append(const JpegSamples& frame);
    /// Flushes the encoder and closes the file; throws `MovieError`.
    void finish();

    /// Whether the codec's frames are made from a JPEG's samples directly: the
    /// 8-bit 4:2:0 ones (H.264, HEVC).
    static bool takesJpegSamples(Codec codec);
    /// The size actually encoded (even for 4:2:0 formats).
    static std::pair<int, int> encodedSize(Codec codec, int width, int height);

    /// Copies the picture of `silentMovie` and, from `offset` seconds into
    /// `music`, its first audio stream for at most `duration` seconds (less when
    /// the music ends first) into `destination`, without re-encoding.
    static void addMusic(const std::filesystem::path& silentMovie, const std::filesystem::path& music, double offset,
                         double duration, const std::filesystem::path& destination, const char* container);
    /// Whether `addMusic` can copy the first audio stream of `music` into a
    /// movie of `container` as it is (a WAV's PCM cannot go into an MP4, say).
    /// Throws `MovieError` when the music cannot be opened.
    static bool musicFits(const std::filesystem::path& music, const char* container);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zoetra
