// A text-heavy frame comes out of the exporter as `--render` draws it: both go
// through the same headless Chromium capture, whatever the exporter captured
// before the frame. Runs the real program.
#include "testing/FfmpegCommand.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

/// Words that rise in one after another, each tilted and faded until it settles
/// (as the sample's headline does), above lines of still text in several sizes.
void writeTextProject(const fs::path& root)
{
    test::writeFile(root / "timeline.json", R"({"version": 1, "name": "Text", "fps": 30, "width": 960,
        "height": 540, "scenes": ["words"], "audio": []})");
    test::writeFile(root / "scenes/words/Rise.tsx", R"(import { defineLayer, useLayer, interpolate } from "@zoetra/runtime";
export const Rise = defineLayer({
  params: [{ key: "text", kind: "string", default: "" }],
  component: ({ text }) => {
    const { time } = useLayer();
    return (
      <div style={{ display: "flex", flexWrap: "wrap", justifyContent: "center", columnGap: 19.6, maxWidth: 760,
                    color: "#f6f1e7", fontSize: 70, fontWeight: 800, letterSpacing: "-0.02em", lineHeight: 1.05 }}>
        {String(text).split(" ").map((word, i) => {
          const t = time - i * 0.12;
          return (
            <span key={i} style={{ display: "inline-block", opacity: interpolate(t, [0, 0.25], [0, 1]),
                transform: `translateY(${interpolate(t, [0, 0.6], [42, 0], { easing: "easeOutExpo" })}px) rotate(${(i % 2 ? 3 : -4) * interpolate(t, [0, 0.6], [1, 0])}deg)` }}>
              {word}
            </span>
          );
        })}
      </div>
    );
  },
});
)");
    test::writeFile(root / "scenes/words/scene.json", R"({"id": "words", "duration": {"ms": 1500}, "background": "#0f1020",
        "layers": [
          {"id": "title", "type": "Rise", "x": 480.3, "y": 150, "props": {"text": "Make videos that move"}},
          {"id": "body", "type": "Text", "x": 480, "y": 330.4, "props": {"text": "Small print keeps its edges when exported,\nline after line of it.", "fontSize": 22, "fontWeight": 400, "color": "#f6f1e7"}},
          {"id": "mid", "type": "Text", "x": 480.6, "y": 440, "props": {"text": "on the beat", "fontSize": 48, "fontWeight": 600, "color": "#ff5a36"}}
        ]})");
}

/// The PSNR over red, green and blue of two frames of one size, in dB.
double psnr(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const double red = qRed(p[x]) - qRed(q[x]);
            const double green = qGreen(p[x]) - qGreen(q[x]);
            const double blue = qBlue(p[x]) - qBlue(q[x]);
            squares += red * red + green * green + blue * blue;
        }
    }
    const double meanSquare = squares / (3.0 * a.width() * a.height());
    return meanSquare == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / meanSquare);
}

/// Runs the program with `arguments`; tells whether it succeeded.
bool runProgram(const QStringList& arguments)
{
    QProcess program;
    program.start(QString::fromStdString(std::string(ZOETRA_TEST_BINARY_DIR) + "/bin/reelcraft"), arguments);
    const bool finished = program.waitForFinished(300000);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    return finished && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

QString text(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A page that has drawn the words turning used to draw them settled up to
// half a pixel off, about 32 dB from the rendered frame (the still lines alone
// lie about 58 dB from it); a lone capture of the same time did not.
TEST(ExportRenderAgreement, aProRes4444FrameOfSettledTextMatchesTheRenderedFrame)
{
    test::TemporaryFolder project;
    test::TemporaryFolder output;
    writeTextProject(project.path());
    const fs::path movie = output.path() / "words.mov";
    ASSERT_TRUE(runProgram({"--export", text(project.path()), text(movie), "prores4444"}));
    // Frame 36 (1.2 s): every word has settled; the frames before it moved them.
    const fs::path exported = output.path() / "exported.png";
    ASSERT_TRUE(test::runFfmpeg({"-i", text(movie), "-vf", "select=eq(n\\,36)", "-frames:v", "1", "-pix_fmt", "rgba",
                                 text(exported)}));
    const fs::path rendered = output.path() / "rendered.png";
    ASSERT_TRUE(runProgram({"--render", text(project.path()), "words", "1.2", text(rendered)}));

    const QImage exportedFrame(text(exported));
    const QImage renderedFrame(text(rendered));
    ASSERT_EQ(exportedFrame.size(), QSize(960, 540));
    ASSERT_EQ(renderedFrame.size(), QSize(960, 540));
    EXPECT_GE(psnr(exportedFrame, renderedFrame), 50.0);
}

} // namespace
} // namespace zoetra
