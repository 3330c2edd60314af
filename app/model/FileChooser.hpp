#pragma once

#include <QCoro/QCoroTask>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The open and save panels the application shows: the desktop's file
/// dialogs in the program, a scripted stand-in in tests. Used on the main thread.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    /// Asks for one folder, shown first in `startFolder` (the home folder when
    /// that is none); `prompt` names the confirming button ("Open Project").
    /// None when the user cancels.
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseFolder(std::string prompt,
                                                                          std::filesystem::path startFolder) = 0;
    /// Asks for one file whose extension (lower case, without the dot) is one
    /// of `extensions`, shown first in the home folder. None when the user cancels.
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseFile(std::string prompt,
                                                                         std::vector<std::string> extensions) = 0;
    /// Asks for one file of any kind, such as a program, opening at
    /// `startFolder` when it exists (else in the home folder). None when the
    /// user cancels.
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseAnyFile(std::string prompt,
                                                                            std::filesystem::path startFolder) = 0;

    /// The one kind of file a save panel accepts: its title ("MPEG-4 movie") and extension ("mp4").
    struct FileType {
        std::string title;
        std::string extension;
    };
    /// Asks where to save a new file of `type`, proposing `proposedName` in
    /// `folder`; a chosen name without the extension gets it. None when the
    /// user cancels.
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string proposedName,
                                                                                 FileType type,
                                                                                 std::filesystem::path folder) = 0;
};

} // namespace zoetra
