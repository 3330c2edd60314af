#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace zoetra::test {

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Every file and folder under `root` but the app's own `.zoetra`, by its
/// path relative to `root`: each file with its bytes, each folder as "<folder>".
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& root)
{
    std::map<std::string, std::string> found;
    for (auto entry = std::filesystem::recursive_directory_iterator(root);
         entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        const std::string path = entry->path().lexically_relative(root).generic_string();
        if (path == ".zoetra") {
            entry.disable_recursion_pending();
            continue;
        }
        found[path] = entry->is_directory() ? "<folder>" : readFile(entry->path());
    }
    return found;
}

inline std::filesystem::path fixture(const std::string& relative)
{
    return std::filesystem::path(ZOETRA_TEST_SOURCE_DIR) / relative;
}

/// The system's reason for an error number as error messages give it: in the
/// language of the process's locale, as the program shows it to its user.
inline std::string systemReason(int error) { return std::generic_category().message(error); }

} // namespace zoetra::test
