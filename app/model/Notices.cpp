#include "app/model/Notices.hpp"

namespace zoetra {

Notices::Notices(QObject* parent) : QObject(parent) {}

void Notices::reportToolFailure(std::string text) { setToolError(std::move(text)); }
void Notices::reportDesktopFailure(std::string text) { setDesktopError(std::move(text)); }
void Notices::dismissToolError() { setToolError(std::nullopt); }
void Notices::dismissDesktopError() { setDesktopError(std::nullopt); }
void Notices::dismissNotesNotice() { setNotesNotice(std::nullopt); }

void Notices::showNotesLeftAlone(const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        setNotesNotice(std::nullopt);
        return;
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    setNotesNotice(std::move(text));
}

void Notices::setToolError(std::optional<std::string> value)
{
    if (value == toolError_)
        return;
    toolError_ = std::move(value);
    emit toolErrorChanged();
}

void Notices::setDesktopError(std::optional<std::string> value)
{
    if (value == desktopError_)
        return;
    desktopError_ = std::move(value);
    emit desktopErrorChanged();
}

void Notices::setNotesNotice(std::optional<std::string> value)
{
    if (value == notesNotice_)
        return;
    notesNotice_ = std::move(value);
    emit notesNoticeChanged();
}

} // namespace zoetra
