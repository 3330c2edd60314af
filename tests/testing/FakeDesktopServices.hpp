#pragma once

#include "app/model/DesktopServices.hpp"

#include <optional>
#include <vector>

namespace zoetra::test {

/// Records what the model asked of the desktop.
class FakeDesktopServices : public DesktopServices {
public:
    void endTextEditing() override { ++textEditingEnded; }
    void copyText(const std::string& text) override { clipboard = text; }
    void requestAttention() override { ++attentionRequests; }
    QCoro::Task<bool> revealInFileManager(std::filesystem::path target) override
    {
        revealed.push_back(target);
        co_return fileManagerInstalled;
    }
    bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>&) override
    {
        started.push_back({program, arguments});
        return programsStart;
    }

    struct Started {
        std::filesystem::path program;
        std::vector<std::string> arguments;
    };

    int textEditingEnded = 0;
    int attentionRequests = 0;
    std::optional<std::string> clipboard;
    std::vector<std::filesystem::path> revealed;
    std::vector<Started> started;
    /// What `revealInFileManager` answers.
    bool fileManagerInstalled = true;
    /// What `startProgram` answers.
    bool programsStart = true;
};

} // namespace zoetra::test
