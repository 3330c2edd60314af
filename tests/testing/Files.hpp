#pragma once

#include <filesystem>
#include <fstream>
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

inline std::filesystem::path fixture(const std::string& relative)
{
    return std::filesystem::path(ZOETRA_TEST_SOURCE_DIR) / relative;
}

/// The system's reason for an error number as error messages give it: in the
/// language of the process's locale, as the program shows it to its user.
inline std::string systemReason(int error) { return std::generic_category().message(error); }

} // namespace zoetra::test
