#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The parts in order with `separator` between each two; empty without parts.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

} // namespace zoetra
