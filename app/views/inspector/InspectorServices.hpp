#pragma once

#include <memory>

namespace zoetra {

class FileChooser;
class SettingsStore;

/// What the inspectors work with besides the model's concerns, handed down from the
/// main window's content.
struct InspectorServices {
    /// The user's settings, where each section keeps whether it is open.
    SettingsStore& settings;
    /// The open panels of the image and font fields.
    std::shared_ptr<FileChooser> files;
};

} // namespace zoetra
