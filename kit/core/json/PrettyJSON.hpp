#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <string>

namespace zoetra {

/// The pretty-printed form of documents written whole from a typed value
/// (art-direction.json, brief.json): two-space indentation, one member or
/// element per line, object keys sorted, "/" not escaped, empty containers as
/// "[]" and "{}", no final line feed. Throws JSONValue::EncodeError for a
/// number JSON cannot express.
std::string prettySortedJSON(const JSONValue& value);

} // namespace zoetra
