#include "kit/core/timing/ResolvedVideo.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"

namespace zoetra {

std::vector<const ResolvedScene*> ResolvedVideo::scenesAt(double t) const
{
    std::vector<const ResolvedScene*> playing;
    for (const ResolvedScene& scene : scenes)
        if (scene.start - 1e-9 <= t && t < scene.start + scene.duration)
            playing.push_back(&scene);
    return playing;
}

ResolvedVideo ResolvedVideo::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return ResolvedVideo{reader.required("scenes").list(&DocumentReader::as<ResolvedScene>),
                         reader.required("layers").list(&DocumentReader::as<ResolvedScene::Layer>),
                         reader.required("duration").number(),
                         reader.required("issues").list(&DocumentReader::as<TimingIssue>)};
}

JSONValue ResolvedVideo::toJSON() const
{
    return JSONValue::object({
        {"scenes", jsonArray(scenes)},
        {"layers", jsonArray(layers)},
        {"duration", duration},
        {"issues", jsonArray(issues)},
    });
}

} // namespace zoetra
