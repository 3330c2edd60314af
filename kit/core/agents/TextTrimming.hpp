#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// `text` without white space and line breaks at either end (ASCII and the
/// Unicode space and line separators), as agent output is read.
std::string trimmedWhitespace(std::string_view text);

/// The last `count` characters (code points) of valid UTF-8 `text`; all of it when shorter.
std::string lastCharacters(std::string_view text, std::size_t count);

} // namespace zoetra
