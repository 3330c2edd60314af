#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// The text without white space and line breaks at either end; how the output
/// of a child process (an error message, a version) is read.
std::string trimmedText(std::string_view text);

} // namespace zoetra
