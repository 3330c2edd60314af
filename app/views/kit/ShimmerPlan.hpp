#pragma once

#include <vector>

// The working shimmer's sweep and border as plain functions of the view's
// width and the time (seconds since the reference date).
namespace zoetra::shimmerPlan {

constexpr double sweepSeconds = 1.8;
constexpr double bandAngle = 18;          ///< degrees the band leans
constexpr double borderTurnRate = 140;    ///< degrees per second
constexpr double borderWidth = 2;
constexpr double fadeSeconds = 0.35;      ///< fade in and out

/// Where the sweep is in its cycle, 0 ≤ phase < 1.
double phase(double secondsSinceReference);
/// The light band's width: 0.35 × width, never under 60 (100 → 60, 400 → 140).
double bandWidth(double viewWidth);
/// How far the band's centre lies right of the view's centre: at phase 0 the
/// centre is half a band before the leading edge, at 1 one and a half beyond
/// the trailing edge.
double bandShift(double phase, double viewWidth);
/// The angle, in degrees counter-clockwise as Qt counts, at which the turning
/// border's gradient starts; it turns clockwise on screen.
double borderStartAngle(double secondsSinceReference);

/// A horizontal slice of a view: its rows from `top` to `bottom` and its
/// columns from `left` to `right`, in the view's coordinates.
struct Slice {
    double top;
    double bottom;
    double left;
    double right;
};

/// Where the leaning band lies at `phase` on a view `viewWidth` × `viewHeight`,
/// as `slices` slices of equal height, each as wide as the band within it;
/// slices the band does not reach are empty (left ≥ right). Redrawing these,
/// at the band's last phase and at its new one, moves the light.
std::vector<Slice> sweepSlices(double phase, double viewWidth, double viewHeight, int slices);
/// Rows of a view painted in one pass: from `top` to `bottom`; `rounded`
/// when they hold a rounded corner, where the shape is more than a rectangle.
struct Rows {
    int top;
    int bottom;
    bool rounded;
};

/// The passes that paint a view `viewHeight` rows high with corners of
/// `cornerRadius`, top to bottom, each row in exactly one and none of at
/// most `passRows` rows: the rows of the top corners and the border's top
/// line, `rounded`; the rows between, which hold nothing but straight edges;
/// the rows of the bottom corners and line, `rounded` (see RowPasses.hpp for
/// why a frame is painted a few rows at a time).
std::vector<Rows> paintPasses(int viewHeight, double cornerRadius, int passRows);
/// How deep the turning border reaches into the view from its edges, the
/// rounded corners included: redrawing that frame turns the border.
double borderDepth(double cornerRadius);

} // namespace zoetra::shimmerPlan
