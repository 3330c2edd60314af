#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// The last component of a slash-separated path, by Linux rules: trailing
/// slashes are dropped ("/p/a/" gives "a"), a path of slashes alone gives "/",
/// and a path without a slash is its own last component.
std::string lastPathComponent(std::string_view path);

} // namespace zoetra
