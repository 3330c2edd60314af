#include "app/views/storyboard/CardDraft.hpp"

#include "kit/core/text/TextTrimming.hpp"

namespace zoetra {

void CardDraft::show(const QString& text, bool editing)
{
    text_ = text;
    if (!editing)
        draft_ = text;
}

std::optional<QString> CardDraft::finish()
{
    if (draft_ == text_)
        return std::nullopt;
    if (blank_ == Blank::refused && trimmingWhitespace(draft_.toStdString()).empty()) {
        draft_ = text_;
        return std::nullopt;
    }
    return draft_;
}

void CardDraft::committed(const QString& before)
{
    if (text_ != before)
        draft_ = text_;
}

} // namespace zoetra
