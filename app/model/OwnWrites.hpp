#pragma once

#include <QByteArray>

#include <filesystem>
#include <map>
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
    /// Whether the file at `path` under `root` holds what the program last wrote there.
    bool holdsOwnWrite(const std::filesystem::path& root, const std::string& path) const;
    void clear() { hashes_.clear(); }

private:
    static QByteArray hash(std::string_view bytes);

    std::map<std::string, QByteArray> hashes_;
};

} // namespace zoetra
