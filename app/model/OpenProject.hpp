#pragma once

#include "app/model/OwnWrites.hpp"
#include "app/model/ProjectChange.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/core/timing/TimingIssue.hpp"
#include "kit/web/player/PreviewEvent.hpp"

#include <QObject>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The open project's documents and their timing: the project as loaded, its
/// scenes and whole video resolved against the music's beat grid, the
/// storyboard, the brief and the timing's issues; the last load's failure; and
/// the layer types the preview announced.
///
/// A load that fails changes nothing here: the project on screen stays as it
/// was. The program's own document writes are applied as typed changes: the
/// one document is decoded from the text written and the video resolved
/// again, without reading the project folder. Every shown state, and every
/// other change, is announced once by `changed`, which names what differs.
/// Confined to the main thread.
class OpenProject : public QObject {
    Q_OBJECT

public:
    /// The layer types the add-layer menu offers: the built-in three, then the
    /// project's own announced types by name.
    struct AddableLayerTypes {
        std::vector<std::string> builtIn;
        std::vector<std::string> project;
        friend bool operator==(const AddableLayerTypes&, const AddableLayerTypes&) = default;
    };

    /// The documents of a project folder that the editor shows.
    struct Documents {
        Project project;
        std::optional<Storyboard> storyboard;
        std::optional<Brief> brief;

        /// Loads the project at `root`, with its storyboard and brief (none
        /// when missing or unreadable); throws the project's load failure.
        static Documents load(const std::filesystem::path& root);
    };

    explicit OpenProject(QObject* parent = nullptr);

    const std::optional<Project>& project() const { return project_; }
    const std::vector<ResolvedScene>& scenes() const { return scenes_; }
    const std::optional<ResolvedVideo>& video() const { return video_; }
    const std::optional<Storyboard>& storyboard() const { return storyboard_; }
    const std::optional<Brief>& brief() const { return brief_; }
    const std::vector<TimingIssue>& timingIssues() const { return timingIssues_; }
    /// Why the last project could not be loaded; none after a good load.
    const std::optional<std::string>& loadError() const { return loadError_; }
    const std::map<std::string, LayerTypeInfo>& layerTypes() const { return layerTypes_; }

    /// The open project's folder; none without a project.
    std::optional<std::filesystem::path> root() const;
    /// The scene document's name, or the id when it has none or is unknown.
    std::string sceneName(const std::string& sceneId) const;
    /// The transition out of a scene; none without one.
    std::optional<Timeline::Transition> transition(const std::string& sceneId) const;
    /// The timeline's beats in a bar: its tempo's, else 4; at least 1.
    long long beatsPerBar() const;
    /// The id of every resolved scene, in timeline order.
    std::vector<std::string> resolvedSceneIds() const;
    AddableLayerTypes addableLayerTypes() const;

    /// Loads the project at `root` and shows it, forgetting the program's own
    /// earlier writes. Throws the load's failure, and then changes nothing.
    void reload(const std::filesystem::path& root);
    /// Shows a project's documents with their timing resolved, and clears the
    /// load's failure. Emits `changed` once every getter shows them, when
    /// anything differs, and then `reloaded`.
    void show(Documents documents);
    /// Shows the program's own write of a document without reading the
    /// project folder, and notes it so that `holdsOwnWrite` recognises it. A
    /// change this cannot apply (a document that no longer decodes, a timeline
    /// that lists a scene whose document is neither loaded nor written) loads
    /// the project instead, quietly: the file loop reports a project that no
    /// longer loads.
    void apply(const DocumentChange& change);
    /// As above for the documents one edit wrote together (a scene's and the
    /// timeline listing it, `audio.json`, `storyboard.json`), shown at once;
    /// `removed` names the documents the edit deleted, so that their echo is
    /// recognised too.
    void apply(const std::vector<DocumentChange>& changes, const std::vector<std::string>& removed = {});
    /// Whether the project document at `path` holds the program's own last write there (shown already).
    bool holdsOwnWrite(const std::string& path) const;
    /// How many times the documents were read from the project folder.
    int loads() const { return loads_; }
    /// Shows why a project could not be loaded; the documents stay as they were.
    void reportLoadFailure(std::string message);
    /// The person has read the load failure: it goes until the next one.
    void dismissLoadError();
    /// The layer types the preview announced for the open project.
    void noteLayerTypes(std::map<std::string, LayerTypeInfo> types);

signals:
    /// Once per state shown that differs from the one before, and once per
    /// other change of what the getters show.
    void changed(const ProjectChange& change);
    /// After every state shown, also one that changed nothing, once `changed`
    /// has been heard: the session follows the documents (selection, music,
    /// playhead) where every view shows them already. `musicChanged` tells
    /// whether the music analysis differs from the one shown before.
    void reloaded(bool musicChanged);

private:
    /// The project with the change's document in place; none when it cannot be applied.
    std::optional<Documents> withWrites(const std::vector<DocumentChange>& changes,
                                        const std::vector<std::string>& removed) const;

    std::optional<Project> project_;
    std::vector<ResolvedScene> scenes_;
    std::optional<ResolvedVideo> video_;
    std::optional<Storyboard> storyboard_;
    std::optional<Brief> brief_;
    std::vector<TimingIssue> timingIssues_;
    std::optional<std::string> loadError_;
    std::map<std::string, LayerTypeInfo> layerTypes_;
    OwnWrites ownWrites_;
    int loads_ = 0;
};

} // namespace zoetra
