#pragma once

#include <QByteArray>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// The project documents the program wrote itself, each with a hash of the
/// bytes it last wrote there, so that the file loop tells the program's own
/// writes (shown already) from those of others (to be loaded).
class OwnWrites {
public:
    /// Notes that the program wrote `bytes` to `path` (relative to the project folder).
    void note(const std::string& path, std::string_view bytes);
    /// Notes that the program deleted the document at `path`.
    void noteRemoved(const std::string& path);
    /// Whether the file at `path` under `root` holds what the program last wrote
    /// there, or is gone where the program last deleted it.
    bool holdsOwnWrite(const std::filesystem::path& root, const std::string& path) const;
    void clear() { hashes_.clear(); }

private:
    static QByteArray hash(std::string_view bytes);

    /// By path: the hash of the bytes written, none for a document deleted.
    std::map<std::string, std::optional<QByteArray>> hashes_;
};

} // namespace zoetra
