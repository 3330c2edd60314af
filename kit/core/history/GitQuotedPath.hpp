#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// The path git meant when it printed `printed`. git prints a path that holds a
/// double quote, a backslash or a control character (and, unless core.quotepath
/// is off, any non-ASCII byte) in double quotes with C escapes ("a\"b", "tab\there",
/// "\303\251"); other paths come out as they are and are returned unchanged.
std::string unquotedGitPath(std::string_view printed);

} // namespace zoetra
