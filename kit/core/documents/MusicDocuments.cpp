#include "kit/core/documents/MusicDocuments.hpp"

#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/json/JSONValue.hpp"

namespace zoetra::MusicDocuments {

AudioAnalysis loadAudioAnalysis(const std::filesystem::path& root)
{
    return AudioAnalysis::fromJSON(
        JSONValue::decode(readDocumentFile(root / "audio.json"), JSONValue::DuplicateKeys::keepFirst));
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
