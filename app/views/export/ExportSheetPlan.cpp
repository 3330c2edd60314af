#include "app/views/export/ExportSheetPlan.hpp"

#include "kit/core/text/Numbers.hpp"

namespace zoetra::exportSheetPlan {

std::string summary(std::size_t sceneCount, std::optional<double> duration, std::optional<Frame> frame, double scale)
{
    const Frame shown = frame.value_or(Frame{});
    const auto width = static_cast<long long>(static_cast<double>(shown.width) * scale);
    const auto height = static_cast<long long>(static_cast<double>(shown.height) * scale);
    return numbers::counted(static_cast<long long>(sceneCount), "scene", "scenes") + " \u00B7 " +
           numbers::fixed(duration.value_or(0), 2) + "s \u00B7 " + numbers::integer(width) + "\u00D7" +
           numbers::integer(height) + " \u00B7 " + numbers::integer(static_cast<long long>(shown.fps)) + " fps";
}

std::string renderingText(double progress)
{
    return "Rendering " + numbers::integer(static_cast<long long>(progress * 100)) + "%";
}

std::string description(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
        return "Plays everywhere. Best for sharing.";
    case ExportFormat::hevc:
        return "Smaller files at the same quality.";
    case ExportFormat::prores422:
        return "Editing-grade quality for Final Cut or Premiere.";
    case ExportFormat::prores4444:
        break;
    }
    return "Highest quality, keeps transparency.";
}

Body body(VideoExporter::State::Kind state)
{
    using Kind = VideoExporter::State::Kind;
    switch (state) {
    case Kind::rendering:
        return Body::progress;
    case Kind::finished:
        return Body::saved;
    case Kind::failed:
    case Kind::idle:
        break;
    }
    return Body::options;
}

std::string title(Button button)
{
    switch (button) {
    case Button::cancel:
        return "Cancel";
    case Button::exportMovie:
        return "Export\u2026";
    case Button::showInFolder:
        return "Show in Folder";
    case Button::done:
        break;
    }
    return "Done";
}

Buttons buttons(VideoExporter::State::Kind state, bool hasVideo)
{
    switch (body(state)) {
    case Body::progress:
        return {{Button::cancel}, std::nullopt, false};
    case Body::saved:
        return {{Button::showInFolder, Button::done}, Button::done, false};
    case Body::options:
        break;
    }
    return {{Button::cancel, Button::exportMovie}, Button::exportMovie, hasVideo};
}

SaveProposal saveProposal(const std::string& timelineName, ExportFormat format)
{
    const std::string extension = fileExtension(format);
    return {timelineName + "." + extension, extension == "mp4" ? "MPEG-4 movie" : "QuickTime movie", extension};
}

std::filesystem::path saveFolder(const Remembered& remembered, const std::filesystem::path& projectRoot)
{
    std::error_code error;
    if (remembered.folder && std::filesystem::is_directory(*remembered.folder, error))
        return *remembered.folder;
    return projectRoot.parent_path();
}

} // namespace zoetra::exportSheetPlan
