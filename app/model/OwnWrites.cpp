/*
 * Recognises the program's own writes by comparing the SHA-256 of a file's present bytes with the
 * last one noted for its path.
 */
#include "app/model/OwnWrites.hpp"

#include "kit/core/documents/DocumentFile.hpp"

#include <QCryptographicHash>

namespace zoetra {

void OwnWrites::note(const std::string& path, std::string_view bytes) { hashes_[path] = hash(bytes); }

void OwnWrites::noteRemoved(const std::string& path) { hashes_[path] = std::nullopt; }

bool OwnWrites::holdsOwnWrite(const std::filesystem::path& root, const std::string& path) const
{
    // Paths match as exact text: `a.json` and `./a.json` are separate entries.
    const auto found = hashes_.find(path);
    if (found == hashes_.end())
        return false;
    try {
        const std::optional<std::string> bytes = readDocumentBytesIfPresent(root, path);
        // A noted deletion holds only while the file stays absent.
        if (!found->second)
            return !bytes;
        return bytes && hash(*bytes) == *found->second;
    } catch (const std::exception&) {
        // A failed read counts as someone else's change.
        return false;
    }
}

QByteArray OwnWrites::hash(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256);
}

} // namespace zoetra
