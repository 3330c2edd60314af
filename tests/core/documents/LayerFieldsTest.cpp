#include "kit/core/documents/LayerFields.hpp"
#include "kit/core/timing/ResolvedLayerFields.hpp"
#include "kit/core/timing/TimingResolver.hpp"
#include "testing/Files.hpp"

#include <gtest/gtest.h>

namespace zoetra::layerFieldsTest {
namespace {

/// A 1920 × 1080 video of one two-second scene whose layer "title" has the members `fields`.
ResolvedScene::Layer resolvedTitle(const std::string& fields)
{
    const Timeline timeline = Timeline::fromJSON(JSONValue::decode(
        R"({"version": 1, "name": "T", "fps": 30, "width": 1920, "height": 1080, "scenes": ["a"], "audio": []})"));
    const SceneDocument scene = SceneDocument::fromJSON(JSONValue::decode(
        R"({"id": "a", "duration": 2000, "layers": [{"id": "title", "type": "Text")" + fields + "}]}"));
    const ResolvedVideo video = TimingResolver(timeline, BeatGrid{}, {}).resolveVideo({scene});
    return *video.scenes.at(0).layer("title");
}

} // namespace

/// Each common field is read from its member of a document's layer, keeps its
/// value through the resolved scene and back into both JSON forms, and takes
/// its default (the frame's centre for a position) when the member is absent.
TEST(LayerFields, eachFieldTravelsByItsKeyFromDocumentToResolvedScene)
{
    struct Case {
        LayerField field;
        double given;
        double absent;
    };
    const Case cases[] = {
        {LayerField::x, 120, 960}, {LayerField::y, 80, 540}, {LayerField::scale, 1.5, 1},
        {LayerField::rotation, -30, 0}, {LayerField::opacity, 0.25, 1},
    };
    ASSERT_EQ(std::size(cases), layerFields.size()) << "every row of the table";
    for (const Case& c : cases) {
        const LayerFieldInfo& info = layerField(c.field);
        EXPECT_EQ(info.field, c.field) << info.key << ": the table is in the order of its fields";
        const std::string member = ", \"" + std::string(info.key) + "\": " + JSONValue(c.given).encoded();
        const ResolvedScene::Layer given = resolvedTitle(member);
        EXPECT_EQ(given.*resolvedMember(c.field), c.given) << info.key;
        EXPECT_EQ(given.toJSON().find(info.key)->asNumber(), c.given) << info.key;
        EXPECT_EQ(ResolvedScene::Layer::fromJSON(given.toJSON()), given) << info.key;
        const SceneDocument::Layer document = SceneDocument::Layer::fromJSON(
            JSONValue::decode(R"({"id": "title", "type": "Text")" + member + "}"));
        EXPECT_EQ(document.*documentMember(c.field), c.given) << info.key;
        EXPECT_EQ(document.toJSON().find(info.key)->asNumber(), c.given) << info.key;
        EXPECT_EQ(resolvedTitle("").*resolvedMember(c.field), c.absent) << info.key << " by default";
    }
}

/// The runtime draws a layer from the resolved scene's members: each field of
/// the table is one it reads.
TEST(LayerFields, theRuntimeReadsEveryFieldOfTheTable)
{
    const std::string stage =
        test::readFile(std::filesystem::path(ZOETRA_TEST_SOURCE_DIR) / "../resources/web/runtime/stage.mjs");
    for (const LayerFieldInfo& info : layerFields)
        EXPECT_NE(stage.find("layer." + std::string(info.key)), std::string::npos) << info.key;
}

} // namespace zoetra::layerFieldsTest
