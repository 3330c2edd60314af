#pragma once

#include "tests/testing/WaitUntil.hpp"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>

namespace zoetra::test {

struct ProgramOutcome {
    bool finished = false;
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

/// Runs `program` in `folder`, keeping this thread's event loop going until it
/// ends (so that a server on this thread can answer it), or kills it after `limit`.
inline ProgramOutcome runProgram(const std::filesystem::path& program, const QStringList& arguments,
                                 const std::filesystem::path& folder,
                                 std::chrono::milliseconds limit = std::chrono::minutes(3))
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    bool ended = false;
    QObject::connect(&process, &QProcess::finished, [&ended] { ended = true; });
    QObject::connect(&process, &QProcess::errorOccurred, [&ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended = true;
    });
    process.start(QString::fromStdString(program.string()), arguments);
    ProgramOutcome outcome;
    outcome.finished = waitUntil([&ended] { return ended; }, limit);
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished();
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    outcome.standardError = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

} // namespace zoetra::test
