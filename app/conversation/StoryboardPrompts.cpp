#include "app/conversation/StoryboardPrompts.hpp"

namespace zoetra::storyboardPrompts {

std::string update(const std::string& cardDescription)
{
    return "The user changed this scene's storyboard card: " + cardDescription +
           ". Update the scene to match, keeping what still fits, and validate it.";
}

std::string addedScene(const std::string& sentence, const SceneNeighbours& neighbours, bool draft)
{
    std::string text = "Create this new scene: " + sentence + "\n";
    text += neighbours.previous ? "It comes after " + *neighbours.previous : std::string("It opens the video");
    text += neighbours.next ? " and leads into " + *neighbours.next + "." : std::string(".");
    text += " Make it feel like part of the same video \u2014 same art direction and shared layer types. ";
    text += draft ? "The storyboard is still a draft, so build a rough scene with built-in layers only."
                  : "Build the final animated scene and check the cuts with its neighbours.";
    text += " Fill in its storyboard card (title, purpose, on-screen text, visual, motion) to describe what you made.";
    return text;
}

} // namespace zoetra::storyboardPrompts
