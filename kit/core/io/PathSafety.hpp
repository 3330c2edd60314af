#pragma once

#include <string_view>

namespace zoetra {

/// True when a name taken from a document (a scene id, an asset name) can safely
/// become one component of a path: not empty, not "." or "..", and free of "/"
/// and NUL. Every path built from document content goes through this check.
bool isSafePathComponent(std::string_view name);

} // namespace zoetra
