#pragma once

#include "app/export/ExportFormat.hpp"
#include "app/export/VideoExporter.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the export sheet shows and offers, as plain values: the summary line,
// the body and the buttons for each state of the exporter, the texts of the
// format rows, and the save dialog's proposal.
namespace zoetra::exportSheetPlan {

/// The timeline's frame as the summary reads it.
struct Frame {
    long long width = 1920;
    long long height = 1080;
    double fps = 60;
};

/// "6 scenes · 12.50s · 1920×1080 · 30 fps": the scene count, the video's
/// duration (0.00s without one), the frame size times `scale` and the frame
/// rate, each size and the rate truncated to a whole number. Without a
/// project the frame is 1920 × 1080 at 60 fps.
std::string summary(std::size_t sceneCount, std::optional<double> duration, std::optional<Frame> frame, double scale);

/// "Rendering 99%": the progress in whole percent, truncated.
std::string renderingText(double progress);

/// The format row's line under its title.
std::string description(ExportFormat format);

/// The resolution choices, in order: their titles and scales.
struct Resolution {
    const char* title;
    double scale;
};
inline constexpr Resolution resolutions[] = {{"Project size", 1.0}, {"Double (4K for 1080p)", 2.0}};

/// What the middle of the sheet shows.
enum class Body { options, progress, saved };
Body body(VideoExporter::State::Kind state);

enum class Button { cancel, exportMovie, showInFolder, done };
/// The button's title ("Export…" ends with the one ellipsis character).
std::string title(Button button);

struct Buttons {
    /// Leading to trailing.
    std::vector<Button> row;
    /// The button Return presses; none while rendering.
    std::optional<Button> defaultButton;
    /// "Export…" needs a resolved video.
    bool exportEnabled = false;
    friend bool operator==(const Buttons&, const Buttons&) = default;
};
Buttons buttons(VideoExporter::State::Kind state, bool hasVideo);

/// What the save dialog proposes: "<timeline name>.<extension>", and the one
/// file type it accepts.
struct SaveProposal {
    std::string fileName;
    std::string typeTitle; ///< "MPEG-4 movie" or "QuickTime movie"
    std::string extension; ///< "mp4" or "mov"
    friend bool operator==(const SaveProposal&, const SaveProposal&) = default;
};
SaveProposal saveProposal(const std::string& timelineName, ExportFormat format);

/// What the export sheets keep from one to the next while the window is open:
/// the folder of the last movie saved (each sheet starts at H.264).
struct Remembered {
    std::optional<std::filesystem::path> folder;
};
/// The folder the save dialog opens in: the last one used while it still
/// exists, else the folder that holds the project.
std::filesystem::path saveFolder(const Remembered& remembered, const std::filesystem::path& projectRoot);

} // namespace zoetra::exportSheetPlan
