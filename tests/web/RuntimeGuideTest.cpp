// Every code example of the runtime guide is a working layer type: it builds
// with the scene builder and the player accepts it.
#include "kit/core/text/Uuid.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include "testing/Files.hpp"
#include "testing/Player.hpp"
#include "testing/SceneBundle.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace zoetra {
namespace {

std::vector<std::string> codeExamples(const std::string& guide)
{
    std::vector<std::string> examples;
    const std::string open = "```tsx\n";
    for (size_t at = guide.find(open); at != std::string::npos; at = guide.find(open, at)) {
        const size_t start = at + open.size();
        const size_t end = guide.find("```", start);
        if (end == std::string::npos)
            break;
        examples.push_back(guide.substr(start, end - start));
        at = end + 3;
    }
    return examples;
}

TEST(RuntimeGuide, everyCodeExampleBuildsAndDeclaresALayerType)
{
    const auto examples = codeExamples(test::readFile(ZoetraResources::guide() / "runtime.md"));
    ASSERT_GE(examples.size(), 5u);

    test::TemporaryFolder folder;
    const auto root = folder.path();
    test::writeFile(root / "art-direction.json",
                    R"({"palette": [{"name": "Ink", "hex": "#111111"}], "typography": [{"role": "Body", "font": "Georgia"}]})");
    // The files the examples load (a picture that fails to load is reported as an error).
    test::writeFile(root / "assets/chart.json", "[20, 60, 40]");
    test::writeFile(root / "assets/logo.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20"/></svg>)");
    test::Player player(root, QSize(640, 360));
    // An empty scene with the cue the examples refer to; each example's layer
    // types are then drawn once.
    QJsonObject scene{{"sceneId", "example"}, {"start", 0}, {"duration", 2}, {"fps", 30}, {"width", 640},
                      {"height", 360}, {"background", "#000000"},
                      {"cues", QJsonObject{{"reveal", QJsonObject{{"start", 0.5}, {"end", 1}}}}},
                      {"cueEasings", QJsonObject{}}, {"layers", QJsonArray{}},
                      {"beats", QJsonArray{0, 0.5, 1, 1.5}}, {"downbeats", QJsonArray{0}}};
    const auto text = [](const QJsonObject& object) {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };

    for (size_t i = 0; i < examples.size(); ++i) {
        SCOPED_TRACE(examples[i].substr(0, 160));
        // Examples live in components/, where "../art-direction.json" resolves.
        test::writeFile(root / "components/Example.tsx", examples[i]);
        const std::string id = "example" + std::to_string(i);
        ASSERT_EQ(test::bundleScene(root, id), "");

        player.messages.clear();
        const QString module = QString::fromStdString("/build/" + id + ".mjs?v=" + makeUuidString());
        scene["layers"] = QJsonArray{};
        player.load(module, text(scene));
        QJsonArray layers;
        for (const QString& type : player.waitFor("layerTypes").value("types").toObject().keys()) {
            if (type != "Text" && type != "Image" && type != "Shape")
                layers.append(QJsonObject{{"id", type}, {"name", type}, {"type", type}, {"props", QJsonObject{}},
                                          {"x", 320}, {"y", 180}, {"scale", 1}, {"rotation", 0}, {"opacity", 1},
                                          {"in", 0}, {"out", 2}, {"hidden", false}, {"locked", false},
                                          {"global", false}});
        }
        EXPECT_FALSE(layers.isEmpty()) << "the example declares a layer type";
        scene["layers"] = layers;
        player.run(PlayerScripts::setTiming, {{"timing", text(scene)}});
        EXPECT_EQ(player.seekAndWait(1.2), QJsonArray{});
        for (const QJsonObject& error : player.messagesOf("error"))
            ADD_FAILURE() << error.value("message").toString().toStdString();
    }
}

TEST(RuntimeGuide, showsSvgFilesAsImagesNeverAsMarkup)
{
    const std::string guide = test::readFile(ZoetraResources::guide() / "runtime.md");
    const std::string examples = [&] {
        std::string all;
        for (const std::string& example : codeExamples(guide))
            all += example;
        return all;
    }();
    EXPECT_EQ(examples.find("dangerouslySetInnerHTML"), std::string::npos);
    EXPECT_EQ(examples.find("innerHTML"), std::string::npos);
    EXPECT_NE(examples.find("<img src={asset(src)}"), std::string::npos) << "an example shows an SVG asset as an image";
}

} // namespace
} // namespace zoetra
