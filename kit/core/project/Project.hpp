#pragma once

#include "kit/core/Error.hpp"
#include "kit/core/documents/AudioAnalysis.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/SceneDocument.hpp"
#include "kit/core/documents/Timeline.hpp"
#include "kit/core/timing/BeatGrid.hpp"
#include "kit/core/timing/TimingResolver.hpp"

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// A scene of the timeline that cannot be loaded: its id and the underlying
/// failure. The description is "scenes/<id>/scene.json: <underlying description>".
class ProjectError : public DocumentFileError {
public:
    ProjectError(std::string sceneId, const std::exception& underlying);

    const std::string& sceneId() const { return sceneId_; }

private:
    std::string sceneId_;
};

/// One project folder in memory: a snapshot of its documents at loading time,
/// with the beat grid and markers in video seconds. Nothing is written back.
struct Project {
    /// The length in seconds of the beat grid built from the timeline's tempo.
    static constexpr double maxGridSeconds = 1800;

    std::filesystem::path root;
    Timeline timeline;
    std::vector<SceneDocument> scenes;       ///< one per timeline entry, in order
    BeatGrid grid;                           ///< video time
    std::map<std::string, double> markers;   ///< video time, by name
    std::optional<AudioAnalysis> music;      ///< `audio.json` as stored (music time)

    /// Reads `timeline.json`, every listed `scenes/<id>/scene.json` in order and,
    /// when present, `audio.json`. The grid comes from `audio.json` (shifted into
    /// video time) when it exists, else from the timeline's tempo over
    /// `maxGridSeconds`, else it is empty. Fails at the first problem:
    ///  - `timeline.json` or `audio.json` unreadable or invalid: the reader's
    ///    `Error` or `DocumentError`, unchanged;
    ///  - a scene that is missing, invalid, or whose id is not a plain folder name:
    ///    `ProjectError`.
    static Project load(const std::filesystem::path& root);

    /// `scenes/<id>` under the root (not checked for existence or safety).
    std::filesystem::path sceneDirectory(const std::string& id) const;
    /// `.zoetra/build` under the root, where scene bundles are written.
    std::filesystem::path buildDirectory() const;

    /// The timing resolver of this project's timeline, grid and markers; hand it
    /// `scenes` to resolve the video.
    TimingResolver resolver() const;

    /// Puts `document` in place of the loaded document of the timeline's scene
    /// `sceneId`; false (and nothing changed) when the timeline lists no such scene.
    bool replaceScene(const std::string& sceneId, SceneDocument document);
    /// Puts `edited` in place of the loaded timeline, with the grid of its
    /// tempo when the grid comes from the tempo; false (and nothing changed)
    /// when it lists other scenes, which only a load reads.
    bool replaceTimeline(Timeline edited);
    /// Puts `edited` in place of the loaded timeline, and with it the scene
    /// documents it lists: those in `given` by id, the loaded ones for the
    /// rest; false (and nothing changed) when it lists a scene that is neither.
    bool replaceTimeline(Timeline edited, const std::map<std::string, SceneDocument>& given);
    /// Puts `audio.json` as stored (none when it is gone) in place of the
    /// loaded one, with the grid and markers that come from it.
    void setMusic(std::optional<AudioAnalysis> analysis);

    friend bool operator==(const Project&, const Project&) = default;
};

} // namespace zoetra
