#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// The text without white space and line breaks (any Unicode white space) at either end.
std::string trimmingWhitespace(std::string_view text);

/// The text without space separators (Unicode category Zs) and tabs at either
/// end; line breaks stay.
std::string trimmingSpacesAndTabs(std::string_view text);

/// The trimmed text, or none when nothing is left.
std::optional<std::string> nonEmpty(std::string_view text);

} // namespace zoetra
