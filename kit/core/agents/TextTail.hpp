#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// The last `count` characters (code points) of valid UTF-8 `text`; all of it when shorter.
std::string lastCharacters(std::string_view text, std::size_t count);

} // namespace zoetra
