#pragma once

#include "kit/media/ExportFormat.hpp"
#include "kit/media/MovieParameters.hpp"

#include <QImage>
#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>

namespace zoetra {

/// Encodes frames into a movie file with FFmpeg:
/// - H.264 (libx264, High profile, 4:2:0) and HEVC (libx265, Main profile, 4:2:0,
///   tagged `hvc1` so that Apple players accept it) in MPEG-4 movies, at the
///   average bit rate of the parameters;
/// - ProRes 422 (prores_ks, 4:2:2 10-bit) and ProRes 4444 (prores_ks, 4:4:4
///   10-bit with an alpha plane) in QuickTime movies.
/// Every frame and the stream are tagged BT.709 (primaries, transfer, matrix),
/// limited range. Frame i is presented at i × 1000 on a time base of
/// 1 ÷ timescale. Opaque formats show transparent parts of a frame over black.
///
/// The 4:2:0 formats can't hold an odd width or height: such a movie is one
/// pixel wider (taller), the frame's last column (row) repeated; `encodedSize`
/// tells. The ProRes formats keep any size.
///
/// With music, its first audio stream is copied unchanged (no re-encoding)
/// from `offset` seconds into the file for the video's duration, shifted so
/// that the offset plays at video time 0; music shorter than that ends early.
///
/// The movie is written to a hidden temporary file beside the destination and
/// renamed over it by `finish`; a writer destroyed before that removes its
/// temporary file and leaves whatever stood at the destination untouched.
/// Not thread-safe; use one writer from one thread at a time.
class MovieWriter {
public:
    struct Music {
        std::filesystem::path file;
        double offset = 0; ///< the music time that plays at video time 0
    };

    /// Opens the temporary file and the encoder. Throws `MovieError`.
    MovieWriter(const std::filesystem::path& destination, ExportFormat format, const MovieParameters& parameters,
                const std::optional<Music>& music = std::nullopt);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    /// Encodes the next frame; a frame whose size is not the parameters' width
    /// and height is scaled to it first. Throws `MovieError`.
    void append(const QImage& frame);
    /// Drains the encoder, copies the rest of the music, completes the file and
    /// moves it to the destination. Throws `MovieError`.
    void finish();

    QSize encodedSize() const;
    /// Where the movie is written until `finish` renames it.
    const std::filesystem::path& temporaryFile() const;

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace zoetra
