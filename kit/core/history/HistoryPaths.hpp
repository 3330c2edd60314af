#pragma once

#include <string>
#include <string_view>

// The names the history takes from its callers, checked before they reach git:
// scope keys ("project", or "scene:<id>" for the folder scenes/<id>) and files
// of the work tree, as "/"-separated paths relative to the project folder.
namespace zoetra::historyPaths {

/// True when `scope` can safely name a folder and a commit trailer: no
/// control characters, and the id of a scene key one plain path component.
bool isUsableScope(std::string_view scope);

/// The work-tree path of a usable scope: "scenes/<id>" for "scene:<id>", "." for any other key.
std::string ofScope(std::string_view scope);

/// True when `file` is a path inside the work tree: not empty, no control
/// characters, each "/"-separated component a safe path component.
bool isWorkTreeFile(std::string_view file);

} // namespace zoetra::historyPaths
