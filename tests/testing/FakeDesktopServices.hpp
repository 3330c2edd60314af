#pragma once

#include "app/model/DesktopServices.hpp"

#include <vector>

namespace zoetra::test {

/// Records what the model asked of the desktop.
class FakeDesktopServices : public DesktopServices {
public:
    void endTextEditing() override { ++textEditingEnded; }
    void copyText(const std::string& text) override { clipboard = text; }
    void requestAttention() override { ++attentionRequests; }

    int textEditingEnded = 0;
    int attentionRequests = 0;
    std::optional<std::string> clipboard;
};

} // namespace zoetra::test
