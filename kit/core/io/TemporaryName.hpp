#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// Names for the temporary files and folders this program makes, beside a
/// destination or in the system's temporary folder:
///
///     .reelcraft-tmp-<process id>-<random><suffix>     ".reelcraft-tmp-48213-k3v9q0zd.mjs"
///
/// Short whatever the destination is called (a file name may only be 255 bytes
/// long), hidden, and marked with the process that made them, so that what a
/// crashed run left behind can be told from what a running one still uses
/// (LeftoverSweep.hpp).
namespace temporaryName {

inline constexpr std::string_view prefix = ".reelcraft-tmp-";

/// A fresh name owned by this process: eight random letters and digits after its id.
std::string make(std::string_view suffix = {});

/// The same name with "XXXXXX" as its random part, for mkstemp, mkdtemp and QTemporaryDir.
std::string pattern();

/// The process id a name of this form carries; nothing for any other name.
std::optional<int> owner(std::string_view name);

} // namespace temporaryName
} // namespace zoetra
