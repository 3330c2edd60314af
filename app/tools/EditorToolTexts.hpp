#pragma once

// Every text the editor tools show an agent, in one place.
namespace zoetra::editorToolTexts {

inline constexpr const char* instructions =
    "Tools for the Reelcraft editor. You cannot see the preview: use render_frame / render_strip to look at your "
    "work, validate after every change, and seam_check when you touch the first or last moments of a scene.";

// The tools' descriptions, as listed to agents and in the command's help.
inline constexpr const char* renderFrame =
    "Render one exact frame of a scene at scene-local time t (seconds) and return it as an image.";
inline constexpr const char* renderStrip =
    "Render several frames of a scene into one labelled contact sheet, to judge motion over time.";
inline constexpr const char* validate =
    "Build the scene, resolve its timing and render its first, middle and last frames. Reports every error found.";
inline constexpr const char* getTiming =
    "Resolved timing for a scene in seconds: duration, cues, layer windows, beats and downbeats.";
inline constexpr const char* seamCheck = "Compare the last frame of a scene with the first frame of the next one and "
                                         "report how many pixels differ at the cut.";
inline constexpr const char* approve = "Permission prompt handler used by the editor. Do not call directly.";

// The tools' titles, for people.
inline constexpr const char* renderFrameTitle = "Render frame";
inline constexpr const char* renderStripTitle = "Render contact sheet";
inline constexpr const char* validateTitle = "Validate scene";
inline constexpr const char* getTimingTitle = "Get scene timing";
inline constexpr const char* seamCheckTitle = "Check the cut";
inline constexpr const char* approveTitle = "Ask the user for permission";

// The descriptions of the tools' arguments.
inline constexpr const char* sceneArgument = "Scene id, e.g. 01-title. Defaults to the session's scene.";
inline constexpr const char* tArgument = "Scene-local seconds";
inline constexpr const char* timesArgument = "Scene-local seconds; defaults to evenly spaced";
inline constexpr const char* countArgument = "Frames when times is omitted (default 6, max 12)";
inline constexpr const char* nextArgument = "Defaults to the following scene in the timeline";

// Pieces of the tools' answers.
inline constexpr const char* timingProblem = "timing: ";
inline constexpr const char* hasProblems = " has problems:\n- ";
inline constexpr const char* problemSeparator = "\n- ";
inline constexpr const char* validated = " OK \u2014 builds, timing resolves, first/middle/last frames render (";
inline constexpr const char* issuesHeading = "\n\nIssues:\n";
inline constexpr const char* lastScene = " is the last scene; there is no cut after it.";
inline constexpr const char* seamArrow = " \u2192 ";
inline constexpr const char* pixelsDiffer = " of pixels differ. ";
inline constexpr const char* lastFrameLabel = " last frame";
inline constexpr const char* firstFrameLabel = " first frame";
inline constexpr const char* differenceLabel = "difference";
inline constexpr const char* invisibleCut = "The cut is effectively invisible.";
inline constexpr const char* smallDifference = "Small difference at the cut.";
inline constexpr const char* visibleCut = "The cut is clearly visible.";
inline constexpr const char* declined =
    "The user declined this in Reelcraft. Continue without it or suggest an alternative.";

} // namespace zoetra::editorToolTexts
