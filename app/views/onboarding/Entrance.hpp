#pragma once

#include <array>
#include <string>

// The welcome step's staggered entrance as plain numbers: when each element
// starts, how far a spring has brought it at a moment, and how it looks on
// the way (faded, lowered, blurred).
namespace zoetra::entrance {

/// The headline's words, in order, and whether each is drawn in lime.
struct Word {
    const char* text;
    bool highlighted;
};
inline constexpr std::array<Word, 4> words{{{"Turn", false}, {"intent", false}, {"into", false}, {"motion.", true}}};

/// When each element starts its entrance, in seconds after the step is shown.
inline constexpr double markDelay = 0;
double wordDelay(int index);
inline constexpr double paragraphDelay = 0.65;
inline constexpr double buttonDelay = 0.8;
inline constexpr double footnoteDelay = 0.9;
/// When the last entrance has settled; the step's clock stops then.
inline constexpr double settledAfter = footnoteDelay + 2.5;

/// How an element looks at a progress (0 hidden, 1 in place).
struct Look {
    double opacity = 1;
    /// Downward offset, points.
    double lowered = 0;
    /// Blur radius, points.
    double blur = 0;
    double scale = 1;
    /// Rotation, degrees.
    double rotation = 0;
};
/// A headline word: from invisible, 26 lower and blurred by 8.
Look wordLook(double progress);
/// The paragraph, the button and the footnote: from invisible, 14 lower and blurred by 8.
Look textLook(double progress);
/// The floating mark: from invisible, scale 0.4 and turned −18°.
Look markLook(double progress);

} // namespace zoetra::entrance
