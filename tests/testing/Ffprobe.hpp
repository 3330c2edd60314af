#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace zoetra::test {

/// `ffprobe`'s JSON report on `file` with the given extra arguments (for example
/// {"-show_streams", "-count_frames"}); an empty object when it fails.
inline QJsonObject ffprobe(const std::filesystem::path& file, const QStringList& arguments)
{
    QProcess process;
    process.start("ffprobe", QStringList{"-v", "error", "-print_format", "json"} + arguments
                                 + QStringList{QString::fromStdString(file.string())});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

/// The first stream of `type` ("video", "audio") in an ffprobe report, or an empty object.
inline QJsonObject streamOf(const QJsonObject& report, const QString& type)
{
    for (const auto& stream : report.value("streams").toArray())
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    return {};
}

/// The presentation times of the video frames of `file`, in units of its stream's time base.
inline std::vector<long long> framePresentationTimes(const std::filesystem::path& file)
{
    std::vector<long long> times;
    for (const auto& frame : ffprobe(file, {"-select_streams", "v", "-show_entries", "frame=pts"})
                                 .value("frames")
                                 .toArray())
        times.push_back(frame.toObject().value("pts").toInteger());
    return times;
}

/// The first `count` video frames of `file` decoded by the `ffmpeg` command as
/// RGBA bytes, one frame after another.
inline QByteArray framesRgba(const std::filesystem::path& file, int count)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-i", QString::fromStdString(file.string()),
                                        "-frames:v", QString::number(count), "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

/// The MD5 of every decoded video frame of `file`, in order (the `ffmpeg`
/// command's framemd5 lines without their timing); empty when it fails.
inline std::vector<QString> frameHashes(const std::filesystem::path& file)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-i", QString::fromStdString(file.string()), "-map",
                                        "0:v", "-f", "framemd5", "-"});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    std::vector<QString> hashes;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.startsWith('#') && line.contains(','))
            hashes.push_back(QString::fromLatin1(line.split(',').last().trimmed()));
    return hashes;
}

/// The first video frame of `file` decoded by the `ffmpeg` command as RGBA bytes.
inline QByteArray firstFrameRgba(const std::filesystem::path& file)
{
    return framesRgba(file, 1);
}

} // namespace zoetra::test
