#include "kit/core/documents/MusicDocuments.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/io/AtomicFile.hpp"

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

} // namespace zoetra::MusicDocuments
