#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/RegularFile.hpp"
#include "kit/core/project/Project.hpp"
#include "testing/Files.hpp"
#include "testing/GuardedFifo.hpp"
#include "testing/TemporaryFolder.hpp"

#include <cerrno>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace zoetra {
namespace {

using test::systemReason;

namespace fs = std::filesystem;

/// The document's content, or the failure's description with the folder written as <root>.
std::string readOrFailure(const fs::path& root, const std::function<std::string()>& read)
{
    try {
        return read();
    } catch (const Error& error) {
        std::string text = error.description();
        for (std::size_t at; (at = text.find(root.string())) != std::string::npos;)
            text.replace(at, root.string().size(), "<root>");
        return text;
    }
}

/// A file of `size` bytes that takes no room on the disk.
void writeSparseFile(const fs::path& file, std::uintmax_t size)
{
    test::writeFile(file, "");
    fs::resize_file(file, size);
}

TEST(DocumentFile, aDocumentIsWrittenOnlyWhereNoLinkLeadsOutOfTheProject)
{
    test::TemporaryFolder folder;
    const std::filesystem::path root = folder.path() / "project";
    std::filesystem::create_directories(root / "scenes/a");
    std::filesystem::create_directories(folder.path() / "out");
    std::filesystem::create_directory_symlink(folder.path() / "out", root / "scenes/b");
    std::filesystem::create_symlink(folder.path() / "out/timeline.json", root / "timeline.json");

    writeProjectDocument(root, "scenes/a/scene.json", "{}\n");
    EXPECT_EQ(test::readFile(root / "scenes/a/scene.json"), "{}\n");
    const std::pair<const char*, const char*> refused[] = {
        {"scenes/b/scene.json", "Couldn't write scenes/b/scene.json: scenes/b is a link, not a folder inside the project"},
        {"timeline.json", "Couldn't write timeline.json: timeline.json is a link, not a file inside the project"},
    };
    for (const auto& [file, message] : refused) {
        try {
            writeProjectDocument(root, file, "{}\n");
            ADD_FAILURE() << file << " was written";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), message);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "out"));
}

TEST(DocumentFile, onlyRegularFilesOfAtMost64MiBAreRead)
{
    test::TemporaryFolder folder;
    const fs::path& root = folder.path();
    test::writeFile(root / "plain.json", "{}");
    fs::create_symlink("plain.json", root / "linked.json");
    ASSERT_EQ(::mkfifo((root / "pipe.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "zero.json");
    fs::create_directory(root / "folder.json");
    writeSparseFile(root / "largest.json", maxDocumentBytes);
    writeSparseFile(root / "huge.json", maxDocumentBytes + 1);

    struct Case {
        const char* file;
        std::string result;
    };
    const std::string notRegular = ": it is not a regular file";
    const Case cases[] = {
        {"plain.json", "{}"},
        {"linked.json", "{}"},
        {"pipe.json", "Couldn't read <root>/pipe.json" + notRegular},
        {"zero.json", "Couldn't read <root>/zero.json" + notRegular},
        {"folder.json", "Couldn't read <root>/folder.json: " + systemReason(EISDIR)},
        {"missing.json", "Couldn't read <root>/missing.json: " + systemReason(ENOENT)},
        {"huge.json", "Couldn't read <root>/huge.json: it is larger than the 64 MiB a document may have"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOrFailure(root, [&] { return readDocumentFile(root / c.file); }), c.result)
            << c.file;
    EXPECT_EQ(readDocumentFile(root / "largest.json").size(), maxDocumentBytes);
}

TEST(DocumentFile, noReaderEverOpensAPipe)
{
    test::TemporaryFolder folder;
    const fs::path& root = folder.path();
    const test::GuardedFifo pipe(root / "CLAUDE.md");
    const std::string refusal = "Couldn't read <root>/CLAUDE.md: it is not a regular file";
    const std::pair<const char*, std::function<std::string()>> readers[] = {
        {"whole file", [&] { return readWholeFile(pipe.path()); }},
        {"document", [&] { return readDocumentFile(pipe.path()); }},
        {"document if present", [&] { return readDocumentFileIfPresent(pipe.path()).value_or("(none)"); }},
        {"regular file", [&] { return std::to_string(RegularFile(pipe.path()).size()); }},
    };
    for (const auto& [name, read] : readers)
        EXPECT_EQ(readOrFailure(root, read), refusal) << name;
    EXPECT_EQ(RegularFile::openIfRegular(pipe.path()), nullptr);
    EXPECT_FALSE(pipe.wasOpened());
}

TEST(DocumentFile, anAbsentDocumentIsNoneButAnyOtherFailureThrows)
{
    test::TemporaryFolder folder;
    const fs::path& root = folder.path();
    test::writeFile(root / "AGENTS.md", "mine");
    fs::create_symlink("nowhere.md", root / "dangling.md");
    EXPECT_EQ(readDocumentFileIfPresent(root / "AGENTS.md"), "mine");
    EXPECT_EQ(readDocumentFileIfPresent(root / "missing.md"), std::nullopt);
    EXPECT_EQ(readOrFailure(root, [&] { return readDocumentFileIfPresent(root / "dangling.md").value_or("(none)"); }),
              "Couldn't read <root>/dangling.md: " + systemReason(ENOENT));
}

TEST(DocumentFile, aProjectWhoseDocumentsAreNotFilesFailsToLoadWithoutWaitingOrFillingMemory)
{
    const std::string timeline =
        R"({"version": 1, "name": "Demo", "fps": 30, "width": 64, "height": 64, "audio": [], "scenes": ["intro"]})";
    struct Case {
        const char* document;
        std::function<void(const fs::path&)> make;
        std::string error;
    };
    const Case cases[] = {
        {"timeline.json", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
         "Couldn't read <root>/timeline.json: it is not a regular file"},
        {"audio.json", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "Couldn't read <root>/audio.json: it is not a regular file"},
        {"scenes/intro/scene.json", [](const fs::path& file) { writeSparseFile(file, std::uintmax_t(1) << 32); },
         "Couldn't read <root>/scenes/intro/scene.json: it is larger than the 64 MiB a document may have"},
    };
    for (const Case& c : cases) {
        test::TemporaryFolder folder;
        const fs::path& root = folder.path();
        test::writeFile(root / "timeline.json", timeline);
        test::writeFile(root / "scenes/intro/scene.json", R"({"id": "intro", "duration": {"beats": 8}})");
        fs::remove(root / c.document);
        c.make(root / c.document);
        const std::string failure = readOrFailure(root, [&] { return Project::load(root).timeline.name; });
        EXPECT_NE(failure.find(c.error), std::string::npos) << c.document << ": " << failure;
    }
}

} // namespace
} // namespace zoetra
