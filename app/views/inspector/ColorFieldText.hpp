#pragma once

#include <QString>

#include <optional>

// The colour field's text rules: stored colours are "#" and lower-case
// digits, shown ones upper-case without the "#"; typed text is kept only
// when it holds exactly 3 or 6 hexadecimal digits.
//
//   colorFieldText::shown("#ff8800")        // "FF8800"
//   colorFieldText::committed("ff 88 00")   // "#ff8800"
//   colorFieldText::committed("FF88")       // none: the field shows the stored colour again
namespace zoetra::colorFieldText {

/// The stored text upper-cased, every "#" removed; "red" shows RED.
QString shown(const QString& stored);

/// "#" and the draft's hexadecimal digits in lower case, in their order, when
/// there are exactly 3 or 6 of them (3 stay 3); none otherwise.
std::optional<QString> committed(const QString& draft);

} // namespace zoetra::colorFieldText
