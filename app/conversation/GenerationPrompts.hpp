#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the generation of a whole video says: the messages and chat labels of
// its agent turns, and the notice that the video is ready.
namespace zoetra::generationPrompts {

inline constexpr std::string_view lookMessage =
    "Generation \u2014 visual system phase. The user approved the storyboard. Build the shared visual system the "
    "scenes will need: layer types in components/ (typography, recurring elements, anything used in more than one "
    "scene), refine art-direction.json, and add whole-video layers such as the logo if the storyboard calls for one. "
    "Do not animate individual scenes yet; other sessions will do that next, in parallel, using what you build.";
inline constexpr std::string_view lookLabel = "Generate the video \u2014 shared look";

inline constexpr std::string_view sceneLabel = "Animate this scene from the storyboard";
/// The card text of a scene the storyboard has no card for.
inline constexpr std::string_view noCard = "(no card \u2014 follow the rough scene)";

inline constexpr std::string_view reviewMessage =
    "Generation \u2014 review phase. Every scene is now animated. Run seam_check on each cut, fix handoffs that "
    "jump, and make pacing, typography and motion consistent across scenes. Keep storyboard.json in sync with "
    "anything you change.";
inline constexpr std::string_view reviewLabel = "Check every cut and polish";

inline constexpr std::string_view readyTitle = "Your video is ready";
/// The version of the storyboard's status as the generation starts.
inline constexpr std::string_view generatingLabel = "Started generating the video";
/// The version of the storyboard's last status, made as the generation ends.
inline constexpr std::string_view generatedLabel = "Generated the video";

/// The message of one scene's turn: its card text (a card's description, or
/// `noCard`) and its neighbours in `sceneIds`, named by id.
std::string scene(const std::string& sceneId, std::string_view cardText, const std::vector<std::string>& sceneIds);

/// The notice's body for the open video's name (kept when empty), or "The
/// video" when no project is open.
std::string readyBody(const std::optional<std::string>& videoName);

} // namespace zoetra::generationPrompts
