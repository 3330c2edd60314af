#include "kit/core/documents/MusicDocuments.hpp"

#include "kit/core/documents/DocumentFile.hpp"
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

DocumentChange writeAudioAnalysis(const AudioAnalysis& analysis, const std::filesystem::path& root)
{
    return writeProjectDocument(root, "audio.json", analysis.toJSON().encoded());
}

std::filesystem::path musicFile(const std::filesystem::path& root, const std::string& file)
{
    if (auto inside = fileInsideProject(root, file))
        return *inside;
    throw Error("The music file " + file + " is not inside the project");
}

} // namespace zoetra::MusicDocuments
