#pragma once

#include <QFont>
#include <QString>

// How the text style card sets its sample.
namespace zoetra::textStyleSample {

/// The "Aa" line's size from the style's size text: the leading run of
/// digits and points read as a number, divided by 2.6 and kept within 22 to
/// 56; 44 when the run is no number (empty, or two points). Whatever follows
/// the number is ignored, so "120px", "120" and "120pt" all give about 46.15.
double specimenSize(const QString& size);

/// "Aa" in `family` at the specimen size, in the style's weight (see
/// `fontWeights::qtWeight`), with -1 of tracking.
QFont specimenFont(const QString& family, double cssWeight, const QString& size);
/// The sentence in `family` at 15, in the style's weight, untracked.
QFont sentenceFont(const QString& family, double cssWeight);

/// The sentence under "Aa", always at 15.
inline constexpr double sentenceSize = 15;
inline constexpr const char* specimen = "Aa";
inline constexpr const char* sentence = "Turn intent into motion.";

} // namespace zoetra::textStyleSample
