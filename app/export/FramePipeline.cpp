#include "app/export/FramePipeline.hpp"

#include "kit/support/Completion.hpp"

#include <exception>
#include <map>
#include <utility>

namespace zoetra {

namespace {

/// What the capturing renderers and the writer share.
struct Pipeline {
    /// Taken from the browser (perhaps still being decoded), not yet handed to the encoder.
    std::map<long long, Completion<CapturedFrame>> ready;
    long long next = 0;                ///< the frame the writer hands over next
    long long ahead = 0;               ///< how far in front of `next` a renderer may capture
    int capturing = 0;                 ///< capture loops still running
    bool stop = false;
    std::exception_ptr failure;        ///< the first capture's failure

    /// What a step awaits until anything above changes.
    Completion<Done> nextChange() const { return changed; }
    /// Wakes every step waiting for a change.
    void notify() { std::exchange(changed, Completion<Done>()).resolve(Done{}); }

private:
    Completion<Done> changed;
};

/// Renderer `index`'s share of the frames; a failure stops the whole pipeline.
QCoro::Task<void> captureShare(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<FrameRenderers> renderers,
                               std::size_t index, FrameSchedule schedule)
{
    FrameRenderer& renderer = *(*renderers)[index];
    const auto step = static_cast<long long>(renderers->size());
    try {
        for (auto i = static_cast<long long>(index); i < schedule.count && !pipeline->stop; i += step) {
            while (i - pipeline->next >= pipeline->ahead && !pipeline->stop) {
                const Completion<Done> change = pipeline->nextChange();
                co_await change;
            }
            if (pipeline->stop)
                break;
            pipeline->ready.emplace(i, co_await renderer.snap(static_cast<double>(i) / schedule.fps, schedule.format));
            pipeline->notify();
        }
    } catch (...) {
        if (!pipeline->failure)
            pipeline->failure = std::current_exception();
        pipeline->stop = true;
    }
    --pipeline->capturing;
    pipeline->notify();
}

/// Hands the frames to the encoder in order as they arrive.
QCoro::Task<void> writeInOrder(std::shared_ptr<Pipeline> pipeline, std::shared_ptr<FrameEncoder> encoder,
                               FrameSchedule schedule, TaskGuard guard, std::function<void(double)> progress)
{
    for (long long i = 0; i < schedule.count; ++i) {
        while (!pipeline->ready.contains(i)) {
            if (pipeline->failure)
                std::rethrow_exception(pipeline->failure);
            const Completion<Done> change = pipeline->nextChange();
            co_await change;
            guard.check();
        }
        const Completion<CapturedFrame> decoding = pipeline->ready.extract(i).mapped();
        CapturedFrame frame = co_await decoding;
        guard.check();
        co_await encoder->push(std::move(frame));
        guard.check();
        pipeline->next = i + 1;
        pipeline->notify();
        progress(static_cast<double>(i + 1) / static_cast<double>(schedule.count));
    }
}

} // namespace

QCoro::Task<void> captureAndEncode(std::shared_ptr<FrameRenderers> renderers, std::shared_ptr<FrameEncoder> encoder,
                                   FrameSchedule schedule, TaskGuard guard, std::function<void(double)> progress)
{
    auto pipeline = std::make_shared<Pipeline>();
    pipeline->ahead = 2 * static_cast<long long>(renderers->size());
    pipeline->capturing = static_cast<int>(renderers->size());
    for (std::size_t k = 0; k < renderers->size(); ++k)
        captureShare(pipeline, renderers, k, schedule);

    std::exception_ptr failure;
    try {
        co_await writeInOrder(pipeline, std::move(encoder), schedule, guard, std::move(progress));
    } catch (...) {
        failure = std::current_exception();
    }
    pipeline->stop = true;
    pipeline->notify();
    while (pipeline->capturing > 0) {
        const Completion<Done> change = pipeline->nextChange();
        co_await change;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace zoetra
