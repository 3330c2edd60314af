#pragma once

// Turns the dynamic values that a page's script messages arrive as (a QVariant
// tree from the web channel, possibly holding QJsonValue parts) into a JSONValue:
//
//   JSONValue message = jsonValueFromVariant(variantFromPage);
//   if (auto kind = message["kind"]; kind && kind->stringValue() == "ready") ...
//
// Booleans stay Booleans (a number 1 never becomes true), every other number
// becomes a number, text a string, lists arrays, maps with text keys objects;
// anything else (dates, raw bytes, no value at all) becomes null. It never fails.

#include "kit/core/json/JSONValue.hpp"

#include <QVariant>

namespace zoetra {

JSONValue jsonValueFromVariant(const QVariant& value);

} // namespace zoetra
