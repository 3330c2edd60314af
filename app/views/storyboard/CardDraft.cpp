#include "app/views/storyboard/CardDraft.hpp"

#include "kit/core/text/TextTrimming.hpp"

namespace zoetra {

void CardDraft::show(const QString& text, bool editing)
{
    text_ = text;
    if (!editing || !typed_)
        draft_ = text;
}

void CardDraft::edit(const QString& draft)
{
    typed_ = typed_ || draft != draft_;
    draft_ = draft;
}

std::optional<QString> CardDraft::finish()
{
    typed_ = false;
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
