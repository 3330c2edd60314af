#pragma once

#include "kit/core/Error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// A file that couldn't be written: "Couldn't write <path>: <reason>", the
/// reason being the system's own text (as "Permission denied").
class FileWriteError : public Error {
public:
    FileWriteError(const std::filesystem::path& path, std::string reason)
        : Error("Couldn't write " + path.string() + ": " + reason), reason_(std::move(reason))
    {
    }

    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

/// Writes `bytes` to `path` so that readers see either the old file or the whole
/// new one: a temporary file in the same folder, flushed to disk, then renamed
/// over the destination. The file gets `mode` when one is given, else an
/// existing file's permissions are kept (a new one follows the umask); the
/// temporary file has its final permissions before its first byte, so a file
/// given an owner-only mode is never readable by others, not even for a moment.
/// Throws `FileWriteError` on failure, leaving the destination untouched.
/// The temporary file is named by `temporaryName`, so it stays short however
/// long the destination's name is.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);

/// The same for the file `name` in the folder open as `folder`: the temporary
/// file, the rename and the folder's flush all go through that descriptor, so
/// the write lands in that folder whatever its path leads to by then. `shown`
/// names the file in the error.
void writeFileAtomicallyIn(int folder, const std::string& name, std::string_view bytes,
                           std::optional<std::filesystem::perms> mode, const std::filesystem::path& shown);

/// Throws the error writing `path` would end in when it plainly cannot be written:
/// a folder in its place, a missing or unwritable folder, a file name too long.
/// Tries by making (and removing) a temporary file beside it, so that a long
/// job can fail before its work instead of after it.
void checkFileWritable(const std::filesystem::path& path);

/// "Couldn't write <path>: <reason>", the reason being the system's text for `errorNumber`.
FileWriteError writeError(const std::filesystem::path& path, int errorNumber);

} // namespace zoetra
