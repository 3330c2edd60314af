#pragma once

#include <QProcess>
#include <QStringList>

namespace zoetra::test {

/// Runs the `ffmpeg` command quietly with `arguments` (overwriting outputs) and
/// tells whether it succeeded. Used to make fixture media in other formats.
inline bool runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace zoetra::test
