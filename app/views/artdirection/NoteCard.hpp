#pragma once

#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/kit/IconButton.hpp"
#include "kit/core/documents/ArtDirection.hpp"

namespace zoetra {

class DraftField;
class GrowingTextField;

/// One note of the art direction: its title on one line with the remove
/// button (shown while the pointer is over the card), and its body of 2 to 30
/// lines, in the board's card look. Every keystroke is reported as the whole
/// note.
class NoteCard : public BoardCard {
    Q_OBJECT
public:
    explicit NoteCard(QWidget* parent = nullptr);

    void setNote(const ArtDirection::Note& note);
    const ArtDirection::Note& note() const { return note_; }
    bool hovering() const { return hovering_; }

    DraftField& titleField() const { return *title_; }
    GrowingTextField& bodyField() const { return *body_; }
    IconButton& removeButton() const { return *remove_; }

signals:
    void noteEdited(const ArtDirection::Note& note);
    void removeRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    ArtDirection::Note note_;
    bool hovering_ = false;
    DraftField* title_;
    GrowingTextField* body_;
    IconButton* remove_;
};

} // namespace zoetra
