#include "app/model/Notices.hpp"

namespace zoetra {

Notices::Notices(QObject* parent) : QObject(parent) {}

void Notices::reportToolFailure(std::string text) { setToolError(std::move(text)); }
void Notices::reportDesktopFailure(std::string text) { setDesktopError(std::move(text)); }
void Notices::dismissToolError() { setToolError(std::nullopt); }
void Notices::dismissDesktopError() { setDesktopError(std::nullopt); }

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

} // namespace zoetra
