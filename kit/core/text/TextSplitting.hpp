#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The pieces of `text` between the `separator`s, in order, empty pieces left out.
std::vector<std::string> nonEmptyPieces(std::string_view text, char separator);

} // namespace zoetra
