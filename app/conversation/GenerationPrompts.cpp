#include "app/conversation/GenerationPrompts.hpp"

#include "app/conversation/SceneNeighbours.hpp"

namespace zoetra::generationPrompts {

std::string scene(const std::string& sceneId, std::string_view cardText, const std::vector<std::string>& sceneIds)
{
    const SceneNeighbours neighbours = sceneNeighbours(sceneIds, sceneId);
    std::string text = "Generation \u2014 scene phase. Turn this rough scene into the final animated scene described "
                       "by its storyboard card:\n";
    text += cardText;
    text += "\nUse the shared layer types in components/; write scene-local types in scenes/" + sceneId +
            "/ when something moves in a way only this scene needs. Keep the composition and copy of the rough "
            "scene unless the card says otherwise. ";
    text += neighbours.previous ? "It follows " + *neighbours.previous + "." : "It opens the video.";
    text += " ";
    text += neighbours.next ? "It leads into " + *neighbours.next + "." : "It closes the video.";
    text += " Validate and look at the result before you finish.";
    return text;
}

std::string readyBody(const std::optional<std::string>& videoName)
{
    return videoName.value_or("The video") + " is animated. Open Reelcraft to watch it.";
}

} // namespace zoetra::generationPrompts
