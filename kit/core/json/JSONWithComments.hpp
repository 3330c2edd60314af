#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <string_view>

namespace zoetra {

/// Parses JSON between whose tokens `//` and `/* */` comments may stand, as in
/// configuration files (tsconfig.json); otherwise as strict as
/// `JSONValue::decode`. Throws `JSONValue::DecodeError` ("The JSON could not be
/// read."). Defined beside the strict reader, whose builder it shares.
JSONValue decodeJSONWithComments(std::string_view json);

} // namespace zoetra
