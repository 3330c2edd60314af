#include "kit/support/ProcessRunner.hpp"

#include "kit/core/text/Utf8.hpp"
#include "kit/support/BootClockTimer.hpp"

namespace zoetra::ProcessRunner {

QCoro::Task<ProcessOutput> run(ProcessSpec spec, std::optional<std::chrono::milliseconds> timeout,
                               std::chrono::milliseconds grace)
{
    ChildProcess child(std::move(spec));
    std::string output, error;
    QObject::connect(&child, &ChildProcess::standardOutputReceived,
                     [&output](const QByteArray& chunk) { output.append(chunk.constData(), chunk.size()); });
    QObject::connect(&child, &ChildProcess::standardErrorReceived,
                     [&error](const QByteArray& chunk) { error.append(chunk.constData(), chunk.size()); });
    child.start();

    BootClockTimer limit;
    bool timedOut = false;
    if (timeout) {
        QObject::connect(&limit, &BootClockTimer::timeout, &child, [&child, &timedOut, grace] {
            timedOut = child.isRunning();
            child.terminate(grace);
        });
        limit.start(*timeout);
    }
    const ProcessExit exit = co_await child.waitForFinished();
    co_return ProcessOutput{exit.status, utf8::repaired(output), utf8::repaired(error), timedOut};
}

} // namespace zoetra::ProcessRunner
