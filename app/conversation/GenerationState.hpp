#pragma once

#include <string>
#include <variant>

namespace zoetra {

/// How far the generation of a whole video has come.
struct GenerationState {
    /// The project turn that builds the shared look runs.
    struct System {
        friend bool operator==(const System&, const System&) = default;
    };
    /// The scene turns run: `done` of `total` awaited so far.
    struct Scenes {
        int done = 0;
        int total = 0;
        friend bool operator==(const Scenes&, const Scenes&) = default;
    };
    /// The project turn that checks the cuts runs.
    struct Review {
        friend bool operator==(const Review&, const Review&) = default;
    };
    using Phase = std::variant<System, Scenes, Review>;

    Phase phase = System{};

    /// "Building the look…", "Animating scenes 2/7…" or "Checking the cuts…".
    std::string phaseTitle() const;

    friend bool operator==(const GenerationState&, const GenerationState&) = default;
};

} // namespace zoetra
