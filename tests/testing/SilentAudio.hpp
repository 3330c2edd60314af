#pragma once

#include "kit/media/AudioOutput.hpp"
#include "kit/support/TimerSource.hpp"

#include <chrono>
#include <memory>

namespace zoetra::test {

/// Audio outputs that make no sound and keep time on `timers`, so that music
/// plays on as virtual time moves.
inline AudioOutputFactory silentAudioOn(std::shared_ptr<TimerSource> timers)
{
    return [timers = std::move(timers)] {
        return std::make_unique<NullAudioOutput>(
            [timers] { return std::chrono::duration<double>(timers->now()).count(); });
    };
}

} // namespace zoetra::test
