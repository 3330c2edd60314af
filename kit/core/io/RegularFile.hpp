#pragma once

#include "kit/core/Error.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zoetra {

/// A file that couldn't be read: "Couldn't read <path>: <reason>", the reason
/// being the system's own text (as "No such file or directory") or "it is not a regular file".
class FileReadError : public Error {
public:
    FileReadError(const std::filesystem::path& path, std::string reason)
        : Error("Couldn't read " + path.string() + ": " + reason), reason_(std::move(reason))
    {
    }

    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

/// A regular file opened for reading, and nothing else: a pipe, a device, a
/// socket or a folder in its place is refused, so that reading can neither wait
/// for a writer that never comes nor run without end. A link is followed.
///
///     const RegularFile file(project / "assets/logo.png"); // throws on a pipe
///     read(file.descriptor(), ...);
///
/// The path is looked at before it is opened, so that no device is ever opened
/// (opening some has effects of its own); it is opened without waiting (a pipe
/// put in its place in between would otherwise hold the open until a writer
/// comes) and looked at again once open, so that the file read is the file checked.
class RegularFile {
public:
    /// Throws `FileReadError` when nothing is
    /// at `path`, it is no regular file, or it cannot be opened.
    explicit RegularFile(const std::filesystem::path& path);
    /// The file at `path` opened as the constructor opens it; null where the constructor throws.
    static std::unique_ptr<const RegularFile> openIfRegular(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int descriptor() const { return descriptor_; }
    /// The size the file had when it was opened, in bytes.
    std::uint64_t size() const { return size_; }
    /// A name under which this very file opens again while this object lives,
    /// for a library that opens files only by name (FFmpeg): whatever takes
    /// the checked path's place in the meantime, the name leads to the file checked.
    std::filesystem::path openedName() const;

private:
    int descriptor_;
    std::uint64_t size_ = 0;
};

} // namespace zoetra
