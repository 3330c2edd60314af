#pragma once

#include "kit/core/Error.hpp"

#include <string>

namespace zoetra {

/// The failures of the scene and project editors; `description()` is the user-facing text.
class EditError : public Error {
public:
    enum class Kind { unknownScene, lastScene, unknownLayer, duplicateLayer, notAnObject };

    static EditError unknownScene(std::string id);   ///< "No scene \"<id>\" in this project"
    static EditError lastScene();                    ///< "A project needs at least one scene"
    static EditError unknownLayer(std::string id);   ///< "No layer \"<id>\" in this scene"
    static EditError duplicateLayer(std::string id); ///< "A layer \"<id>\" already exists"
    static EditError notAnObject();                  ///< "scene.json is not a JSON object"

    Kind kind() const { return kind_; }
    const std::string& id() const { return id_; }
    friend bool operator==(const EditError& a, const EditError& b) { return a.kind_ == b.kind_ && a.id_ == b.id_; }

private:
    EditError(Kind kind, std::string id, std::string description);
    Kind kind_;
    std::string id_;
};

} // namespace zoetra
