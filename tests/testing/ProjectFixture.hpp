#pragma once

#include "tests/testing/Files.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zoetra::test {

/// One scene of a fixture project: its length in milliseconds, its layers as
/// JSON text and its name (none when empty).
struct FixtureScene {
    FixtureScene(std::string id, int milliseconds = 2000, std::string layers = "[]", std::string name = {})
        : id(std::move(id)), milliseconds(milliseconds), layers(std::move(layers)), name(std::move(name))
    {
    }

    std::string id;
    int milliseconds;
    std::string layers;
    std::string name;
};

/// Scenes "s1" to "s<count>", each of the default length.
inline std::vector<FixtureScene> numberedScenes(int count)
{
    std::vector<FixtureScene> scenes;
    for (int n = 1; n <= count; ++n)
        scenes.push_back({"s" + std::to_string(n)});
    return scenes;
}

/// A small project folder written by the test: scenes of given lengths, and
/// optional music documents.
class ProjectFixture {
public:
    using Scene = FixtureScene;

    explicit ProjectFixture(std::vector<Scene> scenes = {{"intro"}, {"outro"}}) { writeScenes(std::move(scenes)); }

    const std::filesystem::path& root() const { return folder_.path(); }

    /// Rewrites timeline.json and the scene documents.
    void writeScenes(std::vector<Scene> scenes)
    {
        std::string ids;
        for (const Scene& scene : scenes) {
            ids += (ids.empty() ? "\"" : ",\"") + scene.id + "\"";
            const std::string name = scene.name.empty() ? "" : R"("name":")" + scene.name + R"(",)";
            writeFile(root() / "scenes" / scene.id / "scene.json",
                      R"({"id":")" + scene.id + R"(",)" + name + R"("duration":{"ms":)" +
                          std::to_string(scene.milliseconds) + R"(},"layers":)" + scene.layers + "}");
        }
        writeFile(root() / "timeline.json",
                  R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,"scenes":[)" + ids +
                      R"(],"audio":[]})");
    }

    /// audio.json naming `file` (none: an analysis without a file), with `bpm`.
    void writeMusic(const std::optional<std::string>& file, double bpm = 120)
    {
        const std::string fileMember = file ? R"("file":")" + *file + R"(",)" : "";
        writeFile(root() / "audio.json", "{" + fileMember + R"("bpm":)" + jsonNumber(bpm) +
                                             R"(,"beats":[0,0.5,1],"downbeats":[0]})");
    }
    void writeWaveform(const std::string& peaks) { writeFile(root() / ".zoetra/waveform.json", R"({"rate":100,"peaks":[)" + peaks + "]}"); }
    void write(const std::string& relative, const std::string& text) { writeFile(root() / relative, text); }
    void remove(const std::string& relative) { std::filesystem::remove(root() / relative); }

private:
    /// `value` as JSON writes it, whatever the locale.
    static std::string jsonNumber(double value)
    {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    }

    TemporaryFolder folder_;
};

} // namespace zoetra::test
