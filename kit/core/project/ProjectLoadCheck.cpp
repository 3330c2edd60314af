#include "kit/core/project/ProjectLoadCheck.hpp"

#include "kit/core/documents/AudioAnalysis.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/documents/SceneDocument.hpp"
#include "kit/core/documents/Timeline.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/project/Project.hpp"

namespace zoetra::projectLoadCheck {
namespace {

constexpr const char* timelineFile = "timeline.json";
constexpr const char* audioFile = "audio.json";

const std::optional<std::string>* find(const Documents& documents, const std::string& file)
{
    const auto found = documents.find(file);
    return found == documents.end() ? nullptr : &found->second;
}

/// The document decoded as a load decodes it; throws the load's `DocumentFileError`.
template <class Document>
Document decoded(const std::string& file, const std::string& bytes)
{
    try {
        return Document::fromJSON(JSONValue::decode(bytes, JSONValue::DuplicateKeys::keepFirst));
    } catch (const std::exception& error) {
        throw DocumentFileError(file, error);
    }
}

std::optional<Timeline> timelineOf(const Documents& documents)
{
    const std::optional<std::string>* bytes = find(documents, timelineFile);
    if (!bytes || !*bytes)
        return std::nullopt;
    try {
        return decoded<Timeline>(timelineFile, **bytes);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

ProjectError unsafeSceneId(std::string sceneId)
{
    const Error reason("the scene id \"" + sceneId + "\" is not a plain folder name");
    return ProjectError(std::move(sceneId), reason);
}

std::vector<std::string> documentsRead(const Documents& known)
{
    std::vector<std::string> files{timelineFile, audioFile};
    if (const std::optional<Timeline> timeline = timelineOf(known))
        for (const std::string& id : timeline->scenes)
            if (isSafePathComponent(id))
                files.push_back(scenePaths::document(id));
    return files;
}

std::optional<std::string> problem(const Documents& documents)
{
    const auto bytesOf = [&](const std::string& file) -> const std::string* {
        const std::optional<std::string>* bytes = find(documents, file);
        return bytes && *bytes ? &**bytes : nullptr;
    };
    try {
        const std::string* timelineBytes = bytesOf(timelineFile);
        if (!timelineBytes)
            return timelineFile + std::string(missing);
        const Timeline timeline = decoded<Timeline>(timelineFile, *timelineBytes);
        for (const std::string& id : timeline.scenes) {
            if (!isSafePathComponent(id))
                throw unsafeSceneId(id);
            const std::string file = scenePaths::document(id);
            const std::string* scene = bytesOf(file);
            if (!scene)
                return file + missing;
            decoded<SceneDocument>(file, *scene);
        }
        if (const std::string* audio = bytesOf(audioFile))
            decoded<AudioAnalysis>(audioFile, *audio);
    } catch (const Error& error) {
        return error.description();
    }
    return std::nullopt;
}

} // namespace zoetra::projectLoadCheck
