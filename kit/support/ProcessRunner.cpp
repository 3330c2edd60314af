#include "kit/support/ProcessRunner.hpp"

#include "kit/core/text/Utf8.hpp"
#include "kit/support/BootClockTimer.hpp"

namespace zoetra::ProcessRunner {
namespace {

/// Keeps the last `limit` bytes of `text` with `chunk` appended. The text may
/// run to twice the limit before it is cut, so that each byte is moved at most once.
void appendKeepingTheEnd(std::string& text, const QByteArray& chunk, std::size_t limit)
{
    text.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    if (text.size() > 2 * limit)
        text.erase(0, text.size() - limit);
}

std::string lastBytes(std::string text, std::size_t limit)
{
    if (text.size() > limit)
        text.erase(0, text.size() - limit);
    return text;
}

/// The child's run; its standard output repaired as UTF-8 when `repairOutput`, else as written.
QCoro::Task<ProcessOutput> collect(ProcessSpec spec, std::optional<std::chrono::milliseconds> timeout,
                                   std::chrono::milliseconds grace, OutputLimits limits, bool repairOutput)
{
    const std::filesystem::path executable = spec.executable;
    ChildProcess child(std::move(spec));
    std::string output, error;
    bool outputTooLong = false;
    QObject::connect(&child, &ChildProcess::standardOutputReceived,
                     [&child, &output, &outputTooLong, limits, grace](const QByteArray& chunk) {
                         if (outputTooLong)
                             return;
                         if (static_cast<std::size_t>(chunk.size()) > limits.standardOutput - output.size()) {
                             outputTooLong = true;
                             output.clear();
                             child.terminate(grace);
                             return;
                         }
                         output.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
                     });
    QObject::connect(&child, &ChildProcess::standardErrorReceived, [&error, limits](const QByteArray& chunk) {
        appendKeepingTheEnd(error, chunk, limits.standardError);
    });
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
    if (outputTooLong)
        throw ProcessOutputTooLong(executable, limits.standardOutput);
    co_return ProcessOutput{exit.status, repairOutput ? utf8::repaired(output) : std::move(output),
                            utf8::repaired(lastBytes(std::move(error), limits.standardError)), timedOut};
}

} // namespace

QCoro::Task<ProcessOutput> run(ProcessSpec spec, std::optional<std::chrono::milliseconds> timeout,
                               std::chrono::milliseconds grace, OutputLimits limits)
{
    return collect(std::move(spec), timeout, grace, limits, true);
}

QCoro::Task<ProcessOutput> runForBytes(ProcessSpec spec, std::optional<std::chrono::milliseconds> timeout,
                                       std::chrono::milliseconds grace, OutputLimits limits)
{
    return collect(std::move(spec), timeout, grace, limits, false);
}

} // namespace zoetra::ProcessRunner
