#pragma once

#include "app/model/FileChooser.hpp"

#include <deque>

namespace zoetra::test {

/// Open and save panels answered from a queue: each question takes the next answer
/// (none, a cancel, when the queue is empty) and is recorded.
class FakeFileChooser : public FileChooser {
public:
    struct Question {
        std::string prompt;
        std::vector<std::string> extensions; ///< empty for a folder; the one accepted for a save panel
        std::optional<std::filesystem::path> startFolder = std::nullopt; ///< set for a folder, any file and a save panel
        std::string proposedName = {};       ///< a save panel's proposal
        std::string typeTitle = {};          ///< the title of a save panel's one file type
    };

    QCoro::Task<std::optional<std::filesystem::path>> chooseFolder(std::string prompt,
                                                                   std::filesystem::path startFolder) override
    {
        questions.push_back({prompt, {}, startFolder});
        co_return next();
    }
    QCoro::Task<std::optional<std::filesystem::path>> chooseFile(std::string prompt,
                                                                 std::vector<std::string> extensions) override
    {
        questions.push_back({prompt, extensions});
        co_return next();
    }
    QCoro::Task<std::optional<std::filesystem::path>> chooseAnyFile(std::string prompt,
                                                                    std::filesystem::path startFolder) override
    {
        questions.push_back({prompt, {}, startFolder});
        co_return next();
    }

    QCoro::Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string proposedName, FileType type,
                                                                         std::filesystem::path folder) override
    {
        questions.push_back({"", {type.extension}, folder, proposedName, type.title});
        co_return next();
    }

    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<Question> questions;

private:
    std::optional<std::filesystem::path> next()
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace zoetra::test
