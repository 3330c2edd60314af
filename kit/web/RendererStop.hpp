#pragma once

namespace zoetra {

/// Why a page's renderers ended before their page did.
enum class RendererStop {
    /// The renderer held more memory than the page allows it.
    outOfMemory,
    /// The page left a trivial script unanswered for too long: its own
    /// scripts never return.
    notAnswering,
    /// A page that loads outside addresses took in more data than it may.
    tooMuchData,
    /// The renderer ended on its own: it crashed, or the system ended it.
    crashed,
};

} // namespace zoetra
