#include "kit/core/documents/MusicDocuments.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/PathSafety.hpp"

namespace zoetra::MusicDocuments {

AudioAnalysis loadAudioAnalysis(const std::filesystem::path& root)
{
    return readTypedDocument<AudioAnalysis>(root, "audio.json");
}

std::optional<AudioAnalysis> readAudioAnalysis(const std::filesystem::path& root)
{
    try {
        return loadAudioAnalysis(root);
    } catch (const Error&) {
        return std::nullopt;
    }
}

void writeAudioAnalysis(const AudioAnalysis& analysis, const std::filesystem::path& root)
{
    writeFileAtomically(root / "audio.json", analysis.toJSON().encoded());
}

std::filesystem::path musicFile(const std::filesystem::path& root, const std::string& file)
{
    std::string_view rest = file;
    bool safe = !rest.empty();
    while (safe && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        safe = isSafePathComponent(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (!safe)
        throw Error("The music file " + file + " is not inside the project");
    return root / file;
}

} // namespace zoetra::MusicDocuments
