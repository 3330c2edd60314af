#include "kit/core/editing/EditError.hpp"

namespace zoetra {

EditError::EditError(Kind kind, std::string id, std::string description)
    : Error(std::move(description)), kind_(kind), id_(std::move(id))
{
}

EditError EditError::unknownScene(std::string id)
{
    std::string text = "No scene \"" + id + "\" in this project";
    return EditError(Kind::unknownScene, std::move(id), std::move(text));
}

EditError EditError::lastScene() { return EditError(Kind::lastScene, {}, "A project needs at least one scene"); }

EditError EditError::unknownLayer(std::string id)
{
    std::string text = "No layer \"" + id + "\" in this scene";
    return EditError(Kind::unknownLayer, std::move(id), std::move(text));
}

EditError EditError::duplicateLayer(std::string id)
{
    std::string text = "A layer \"" + id + "\" already exists";
    return EditError(Kind::duplicateLayer, std::move(id), std::move(text));
}

EditError EditError::notAnObject() { return EditError(Kind::notAnObject, {}, "scene.json is not a JSON object"); }

} // namespace zoetra
