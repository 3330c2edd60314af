#pragma once

// What the application and a process keeper (tools/ProcessKeeper.cpp, and
// `ProcessKeeper` on the application's side) tell each other over the
// keeper's control socket: one message each way per event, two 32-bit
// integers, what and its value. Both sides include this header alone, so it
// holds nothing but the message's layout; the keeper links nothing but libc.

#include <cstdint>

namespace zoetra::keeperMessage {

/// What a message is about.
enum What : std::int32_t {
    // From the application to the keeper.

    /// Value: a signal number, sent to the program's process group.
    signal = 0,
    /// Value: a grace in milliseconds. SIGINT goes to the program's group at
    /// once; once the program has ended, or the grace has passed, every
    /// process of the tree still running is ended, the program included.
    stop = 3,
    /// No value. The application signals the program no more: the keeper may
    /// reap it, and ends once every process of the tree has ended.
    release = 4,

    // From the keeper to the application.

    /// Value: 0 once the program runs, or the errno value of its failed start
    /// (the keeper then ends).
    started = 1,
    /// Value: the program's wait status once it has ended. The program is
    /// left unreaped until `release`, so that its process and group ids stay
    /// its own while the application may still signal them.
    exited = 2,
};

struct Message {
    std::int32_t what = 0;
    std::int32_t value = 0;
};

} // namespace zoetra::keeperMessage
