// Exports through the real player page, esbuild, headless Chromium and FFmpeg,
// once with still frames repeated from the last capture and once with every
// frame captured: the two movies decode to the same frames, one for one.
#include "app/export/VideoExporter.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "kit/web/ChromiumPage.hpp"

#include "testing/Ffprobe.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using test::writeFile;

/// A headless Chromium page that notes the time of every frame it gives a
/// screenshot of (the time it was last sought to).
class CountingPage : public ChromiumPage {
public:
    CountingPage(Options options, std::set<double>* shot) : ChromiumPage(std::move(options)), shot_(shot) {}

    QCoro::Task<QJsonValue> runScript(QString body, Arguments arguments) override
    {
        for (const auto& [name, value] : arguments)
            if (name == QStringLiteral("t"))
                sought_ = value.toDouble();
        return ChromiumPage::runScript(std::move(body), std::move(arguments));
    }

    QCoro::Task<Completion<CapturedFrame>> snap(QSize pixels, ImageFormat format) override
    {
        shot_->insert(sought_);
        return ChromiumPage::snap(pixels, format);
    }

private:
    std::set<double>* shot_;
    double sought_ = -1;
};

/// One export's frames, and the times of the frames it took screenshots of.
struct Export {
    std::vector<QString> frames;
    std::set<double> shot;
    int screenshots() const { return static_cast<int>(shot.size()); }
};

Export exportMovie(const std::filesystem::path& root, bool repeatStillFrames, const std::filesystem::path& movie)
{
    Export result;
    VideoExporter::Options options;
    options.pageCount = 3;
    options.repeatStillFrames = repeatStillFrames;
    options.pages = [&result](QSize viewport, double scale) {
        ChromiumPage::Options page;
        page.viewport = viewport;
        page.scale = scale;
        page.capture = true;
        return std::make_unique<CountingPage>(page, &result.shot);
    };
    VideoExporter exporter(options);
    const Project project = Project::load(root);
    exporter.start(project, project.resolver().resolveVideo(project.scenes), ExportSettings{ExportFormat::h264, 0.25},
                   movie);
    EXPECT_TRUE(test::waitUntil([&] { return exporter.state().kind != VideoExporter::State::Kind::rendering; }, 300s));
    EXPECT_EQ(exporter.state().kind, VideoExporter::State::Kind::finished) << exporter.state().message;
    result.frames = test::frameHashes(movie);
    return result;
}

/// Six 1.5 s scenes at 20 fps, one transition of each type between them and a
/// whole-video layer, that use every built-in layer type and every motion the
/// runtime offers: cues with easings, interpolation on every easing curve,
/// springs, colours, beats, bars, pulses, seeded randomness, CSS animations and
/// transitions, SVG animation and a canvas drawn by time. Each holds still for
/// part of its time.
void writeEveryMotionProject(const std::filesystem::path& root)
{
    writeFile(root / "timeline.json", R"({"version": 1, "name": "Every", "fps": 20, "width": 1920, "height": 1080,
  "tempo": {"bpm": 120, "offsetMs": 0, "beatsPerBar": 4},
  "scenes": ["layers", "curves", "springs", "css", "canvas", "end"], "audio": [],
  "layers": [{"id": "mark", "type": "Text", "x": 1800, "y": 80,
              "props": {"text": "R", "fontSize": 64, "color": "#ffffff"}}],
  "transitions": {"layers": {"type": "crossfade", "dur": {"ms": 250}}, "curves": {"type": "push", "dur": {"ms": 250}},
                  "springs": {"type": "zoom", "dur": {"ms": 250}}, "css": {"type": "blur", "dur": {"ms": 250}},
                  "canvas": {"type": "wipe", "dur": {"ms": 250}}}})");
    const auto scene = [&](const std::string& id, const std::string& background, const std::string& cues,
                           const std::string& layers) {
        writeFile(root / "scenes" / id / "scene.json",
                  R"({"id": ")" + id + R"(", "duration": {"ms": 1500}, "background": ")" + background +
                      R"(", "cues": {)" + cues + R"(}, "layers": [)" + layers + "]}");
    };
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(QColor(255, 90, 54, 200));
    std::filesystem::create_directories(root / "assets");
    ASSERT_TRUE(logo.save(QString::fromStdString((root / "assets/logo.png").string())));

    scene("layers", "#0f1020", R"("title": {"at": {"beat": 1}}, "shape": {"at": {"ms": 200}, "dur": {"ms": 300}, "easing": "easeOutBack"})",
          R"({"id": "t", "type": "Text", "x": 960, "y": 300, "in": "cue:title",
              "props": {"text": "Every layer", "fontSize": 96, "color": "#f6f1e7", "width": 900, "align": "left"}},
             {"id": "r", "type": "Shape", "x": 600, "y": 700, "in": "cue:shape",
              "props": {"width": 300, "height": 160, "fill": "#3a7bff", "radius": 24, "stroke": "#ffffff", "strokeWidth": 6}},
             {"id": "e", "type": "Shape", "x": 1100, "y": 700, "scale": 1.2, "rotation": 15, "opacity": 0.8,
              "props": {"shape": "ellipse", "width": 200, "height": 120, "fill": "#ff5a36"}},
             {"id": "i", "type": "Image", "x": 1500, "y": 700, "props": {"src": "assets/logo.png", "width": 200, "radius": 30}})");
    writeFile(root / "scenes/curves/Curves.tsx", R"(import { defineLayer, useCue, easingNames, interpolate } from "@zoetra/runtime";
export const Curves = defineLayer({
  fill: true,
  component: () => {
    const sweep = useCue("sweep");
    return (
      <div style={{ position: "absolute", inset: 0 }}>
        {easingNames.map((name, i) => (
          <div key={name} style={{ position: "absolute", top: 60 + i * 60, height: 40, width: 40, background: "#ffffff",
                                   left: interpolate(sweep.linear, [0, 1], [100, 1700], { easing: name }) }} />
        ))}
      </div>
    );
  },
});
)");
    scene("curves", "#203a60", R"("sweep": {"at": {"ms": 100}, "dur": {"ms": 700}, "easing": "standard"})",
          R"({"id": "c", "type": "Curves"})");
    writeFile(root / "scenes/springs/Springs.tsx", R"(import { defineLayer, useBeat, useBar, useFrame, useLayer, useScene,
  interpolateColors, pulse, random, spring, ease, clamp } from "@zoetra/runtime";
export const Springs = defineLayer({
  component: () => {
    const { time } = useLayer();
    const scene = useScene();
    const beat = useBeat();
    const bar = useBar();
    const frame = useFrame();
    const settled = Math.min(time, 0.8);
    const grow = spring(settled, { stiffness: 200, damping: 12 });
    const colour = interpolateColors(settled, [0, 0.8], ["#ff5a36", "#3a7bff"]);
    const kick = beat.index < 2 ? pulse(Math.min(beat.since, 0.3), 0.15) : 0;
    return (
      <div style={{ display: "flex", gap: 20 }}>
        <div style={{ width: 200, height: 200, borderRadius: "50%", background: colour,
                      transform: `scale(${(grow * (1 + kick)).toFixed(4)})` }} />
        <div style={{ color: "#fff", fontSize: 40 }}>
          {`${scene.id} bar ${bar.index} ${random("seed").toFixed(3)} ${clamp(ease("easeInOutQuad", settled), 0, 1).toFixed(2)}`}
          {frame < 16 ? ` frame ${frame}` : ""}
        </div>
      </div>
    );
  },
});
)");
    scene("springs", "#f6f1e7", "", R"({"id": "s", "type": "Springs", "x": 960, "y": 540})");
    writeFile(root / "scenes/css/Css.tsx", R"(import { defineLayer, useCue } from "@zoetra/runtime";
const styles = `
@keyframes rise { from { transform: translateY(200px); opacity: 0 } to { transform: none; opacity: 1 } }
.box { width: 160px; height: 160px; background: #ff5a36; animation: rise 0.6s ease-out forwards; transition: background 0.5s; }
.box.late { background: #0f1020; }`;
export const Css = defineLayer({
  component: () => {
    const late = useCue("late");
    return (
      <div style={{ display: "flex", gap: 40 }}>
        <style>{styles}</style>
        <div className={late.reached ? "box late" : "box"} />
        <svg width="200" height="200">
          <circle cx="100" cy="100" r="20" fill="#3a7bff">
            <animate attributeName="r" from="20" to="90" dur="0.5s" fill="freeze" />
          </circle>
        </svg>
      </div>
    );
  },
});
)");
    scene("css", "#e0e0e0", R"("late": {"at": {"ms": 900}})", R"({"id": "c", "type": "Css", "x": 960, "y": 540})");
    writeFile(root / "scenes/canvas/Painting.tsx", R"(import { defineLayer, useLayer } from "@zoetra/runtime";
import { useLayoutEffect, useRef } from "react";
export const Painting = defineLayer({
  component: () => {
    const { time } = useLayer();
    const canvas = useRef(null);
    useLayoutEffect(() => {
      const context = canvas.current.getContext("2d");
      context.clearRect(0, 0, 400, 400);
      context.fillStyle = "#0f1020";
      context.fillRect(0, 0, 40 + 360 * Math.min(time, 0.7) / 0.7, 400);
    });
    return <canvas ref={canvas} width={400} height={400} />;
  },
});
)");
    scene("canvas", "#f6f1e7", "", R"({"id": "p", "type": "Painting", "x": 960, "y": 540})");
    scene("end", "#f6f1e7", R"("tag": {"at": {"ms": 500}, "dur": {"ms": 300}, "easing": "easeOutCubic"})",
          R"({"id": "m", "type": "Shape", "x": 960, "y": 300, "props": {"shape": "ellipse", "width": 120, "height": 120}},
             {"id": "n", "type": "Text", "x": 960, "y": 600, "in": "cue:tag",
              "props": {"text": "The end", "fontSize": 120, "fontWeight": 800, "color": "#0f1020"}})");
}

/// Two 1 s scenes at 20 fps that move by their own clock: one by a
/// requestAnimationFrame loop, one by a timer, each drawing the same picture
/// on every turn.
void writeLoopingProject(const std::filesystem::path& root)
{
    writeFile(root / "timeline.json", R"({"version": 1, "name": "Loops", "fps": 20, "width": 1920, "height": 1080,
  "scenes": ["frames", "timer"], "audio": []})");
    writeFile(root / "components/Loop.tsx", R"(import { defineLayer } from "@zoetra/runtime";
import { useEffect, useRef } from "react";
export const Loop = defineLayer({
  params: [{ key: "by", kind: "string", default: "frame" }],
  component: ({ by }) => {
    const box = useRef(null);
    useEffect(() => {
      let handle = 0;
      const turn = () => {
        box.current.style.background = "#3a7bff";
        if (by === "frame") handle = requestAnimationFrame(turn);
      };
      if (by === "frame") handle = requestAnimationFrame(turn);
      else handle = setInterval(turn, 10);
      return () => (by === "frame" ? cancelAnimationFrame(handle) : clearInterval(handle));
    }, [by]);
    return <div ref={box} style={{ width: 300, height: 300 }} />;
  },
});
)");
    for (const std::string by : {"frame", "timer"}) {
        const std::string id = by == "frame" ? "frames" : "timer";
        writeFile(root / "scenes" / id / "scene.json",
                  R"({"id": ")" + id + R"(", "duration": {"ms": 1000}, "background": "#ffffff", "layers": [
                      {"id": "l", "type": "Loop", "x": 960, "y": 540, "props": {"by": ")" + by + R"("}}]})");
    }
}

/// The frames that `repeated` took from an earlier screenshot and that differ
/// from the same frames of `captured`, by index. Frames with screenshots of
/// their own are left out: the browser draws a few frames (the edge of a push
/// transition at a fractional offset) differently from one export to the next,
/// with or without repeats.
std::vector<std::size_t> differingRepeats(const Export& captured, const Export& repeated, double fps)
{
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < repeated.frames.size(); ++i)
        if (!repeated.shot.contains(static_cast<double>(i) / fps) &&
            (i >= captured.frames.size() || captured.frames[i] != repeated.frames[i]))
            differing.push_back(i);
    return differing;
}

/// Exports the project that `write` makes at `fps` twice, with and without
/// repeats; returns how many frames were repeated.
std::size_t expectTheSameFramesEitherWay(void (*write)(const std::filesystem::path&), double fps)
{
    test::TemporaryFolder folder;
    write(folder.path() / "project");
    const Export captured = exportMovie(folder.path() / "project", false, folder.path() / "captured.mp4");
    const Export repeated = exportMovie(folder.path() / "project", true, folder.path() / "repeated.mp4");
    EXPECT_FALSE(captured.frames.empty());
    EXPECT_EQ(repeated.frames.size(), captured.frames.size());
    EXPECT_EQ(captured.screenshots(), static_cast<int>(captured.frames.size()));
    EXPECT_EQ(differingRepeats(captured, repeated, fps), std::vector<std::size_t>{});
    return repeated.frames.size() - static_cast<std::size_t>(repeated.screenshots());
}

TEST(StillFrameExport, theSampleDecodesToTheSameFramesWithRepeatsAsWithoutThem)
{
    // Its whole-video progress bar moves on every frame: nothing is repeated.
    EXPECT_EQ(expectTheSameFramesEitherWay([](const std::filesystem::path& root) { ProjectInstaller::createSample(root); },
                                           30),
              0u);
}

TEST(StillFrameExport, everyLayerAndMotionDecodesToTheSameFramesWithRepeatsAsWithoutThem)
{
    EXPECT_GE(expectTheSameFramesEitherWay(writeEveryMotionProject, 20), 30u);
}

TEST(StillFrameExport, scenesThatMoveByTheirOwnClockHaveEveryFrameCaptured)
{
    test::TemporaryFolder folder;
    writeLoopingProject(folder.path() / "loops");
    const Export loops = exportMovie(folder.path() / "loops", true, folder.path() / "loops.mp4");
    EXPECT_EQ(loops.frames.size(), 40u);
    EXPECT_EQ(loops.screenshots(), 40);
}

} // namespace
} // namespace zoetra
