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
///   if (auto text = draft.finish()) requests.editCard(id, "title", *text);
class CardDraft {
public:
    /// Whether a draft of white space only may be committed. A card's title
    /// refuses it: a storyboard card without a title cannot be read.
    enum class Blank { allowed, refused };

    explicit CardDraft(Blank blank = Blank::allowed) : blank_(blank) {}

    /// The stored text, after a reload; it replaces the draft unless the user
    /// is editing it and has typed since the last commit (a field merely
    /// focused follows the reload, so leaving it stores nothing stale).
    void show(const QString& text, bool editing);
    /// The field's text changed.
    void edit(const QString& draft);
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
    bool typed_ = false;
};

} // namespace zoetra
