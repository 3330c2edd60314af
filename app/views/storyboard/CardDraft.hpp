#pragma once

#include <QString>

#include <optional>

namespace zoetra {

/// The draft of one card text against the stored text: the draft follows the
/// stored text only while the field is not being edited, and finishing an
/// edit (Return, or leaving the field) commits the draft when it differs.
///
///   CardDraft draft(CardDraft::Blank::refused);     // a title
///   draft.show(stored, field.hasFocus());          // after every reload
///   if (auto text = draft.finish()) model.editCard(id, "title", *text);
class CardDraft {
public:
    /// Whether a draft of white space only may be committed. A card's title
    /// refuses it: a storyboard card without a title cannot be read.
    enum class Blank { allowed, refused };

    explicit CardDraft(Blank blank = Blank::allowed) : blank_(blank) {}

    /// The stored text, after a reload; it replaces the draft unless the user is editing.
    void show(const QString& text, bool editing);
    /// The user typed.
    void edit(const QString& draft) { draft_ = draft; }
    /// The text to commit when editing ends, if any. A refused blank draft
    /// commits nothing and goes back to the stored text.
    std::optional<QString> finish();
    /// After a commit made while the stored text was `before`: a commit the
    /// model took shows what it stored, trimmed as it stores it; one it refused
    /// keeps the typed text.
    void committed(const QString& before);

    const QString& text() const { return text_; }
    const QString& draft() const { return draft_; }

private:
    Blank blank_;
    QString text_;
    QString draft_;
};

} // namespace zoetra
