#pragma once

#include <QFont>
#include <QString>

#include <array>

// The nine CSS font weights (100 to 900) by name, and the Qt weight that
// draws a CSS weight.
//
//   fontWeights::name(450);      // "Regular": half-way goes to the lighter name
//   fontWeights::qtWeight(450);  // QFont::Medium: half-way goes to the heavier weight
namespace zoetra::fontWeights {

struct Row {
    int css;
    const char* name;
};

/// Thin, Extra Light, Light, Regular, Medium, Semibold, Bold, Heavy, Black: 100 to 900.
extern const std::array<Row, 9> rows;

/// The name of the row nearest to `css`; of two equally near rows, the lighter.
QString name(double css);

/// The Qt weight that draws `css`: below 150 thin, below 250 extra light, …,
/// 850 and above (and a value that is not a number) black.
QFont::Weight qtWeight(double css);

} // namespace zoetra::fontWeights
