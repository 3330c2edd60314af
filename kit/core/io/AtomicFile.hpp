#pragma once

#include "kit/core/Error.hpp"

#include <filesystem>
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
/// over the destination. An existing file's permissions are kept.
/// Throws `FileWriteError` on failure, leaving the destination untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace zoetra
