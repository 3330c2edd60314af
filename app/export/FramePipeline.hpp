#pragma once

#include "app/export/FrameEncoder.hpp"
#include "app/render/FrameRenderer.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace zoetra {

using FrameRenderers = std::vector<std::unique_ptr<FrameRenderer>>;

/// Which frames an export writes: `count` frames at `fps`, frame i at i / fps
/// seconds, each taken from the browser in `format`.
struct FrameSchedule {
    long long count = 0;
    double fps = 0;
    WebPage::ImageFormat format = WebPage::ImageFormat::png;
};

/// Captures the frames on every renderer in parallel and pushes them into the
/// encoder in order: renderer k of n captures frames k, k + n, …, never more
/// than two rounds in front of the encoder. A renderer goes on to its next frame
/// as soon as the browser has handed the last one over, while that one is
/// decoded on a worker. Each step is woken by the event
/// that lets it go on (a finished capture, a frame handed to the encoder, room
/// in the encoder's queue); nothing polls.
///
/// `progress` hears the share of frames handed over after each one, and only
/// after `guard.check()` has passed. Throws the first capture's or the
/// encoder's failure, or `TaskCancelled` when the guard says so; returns or
/// throws only once no capture is under way any more.
QCoro::Task<void> captureAndEncode(std::shared_ptr<FrameRenderers> renderers, std::shared_ptr<FrameEncoder> encoder,
                                   FrameSchedule schedule, TaskGuard guard, std::function<void(double)> progress);

} // namespace zoetra
