#pragma once

#include <string>

namespace zoetra {

/// A new random (version 4) UUID as upper-case text: "3F2504E0-4F89-41D3-9A0C-0305E82C3301".
std::string makeUuidString();

} // namespace zoetra
