/*
 * Joins a title field and a body field into one note. Each edit is sent out as a whole note, but
 * note_ itself changes only in setNote, so the owner has to answer each edit with setNote.
 * Otherwise an edit in one field would carry the other field's older text.
 */
#include "app/views/artdirection/NoteCard.hpp"

#include "app/views/artdirection/BoardFields.hpp"
#include "app/views/artdirection/GrowingTextField.hpp"
#include "app/views/artdirection/RemoveButton.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DraftField.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zoetra {

NoteCard::NoteCard(QWidget* parent)
    : BoardCard(parent), title_(boardFields::lineField(QStringLiteral("Title"), brand::systemFont(14, QFont::DemiBold))),
      body_(new GrowingTextField(QStringLiteral("Write anything the agent should keep in mind."), brand::systemFont(13),
                                 2, 30)),
      remove_(makeRemoveButton())
{
    title_->setAccessibleName(QStringLiteral("Note title"));
    body_->setAccessibleName(QStringLiteral("Note"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(title_, 1);
    header->addWidget(remove_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // Adding the header to the card's layout makes the card the parent of the widgets in it.
    column->addLayout(header);
    column->addWidget(body_);

    connect(title_, &DraftField::draftEdited, this, [this](const QString& title) {
        // With {A, B} stored, typing Ax as the title reports {Ax, B}.
        emit noteEdited({title.toStdString(), note_.body});
    });
    connect(body_, &GrowingTextField::edited, this, [this](const QString& body) {
        emit noteEdited({note_.title, body.toStdString()});
    });
    connect(remove_, &IconButton::clicked, this, &NoteCard::removeRequested);
}

void NoteCard::setNote(const ArtDirection::Note& note)
{
    note_ = note;
    title_->setValue(QString::fromStdString(note.title));
    body_->setValue(QString::fromStdString(note.body));
}

void NoteCard::enterEvent(QEnterEvent* event)
{
    BoardCard::enterEvent(event);
    setHovering(true);
}

void NoteCard::leaveEvent(QEvent* event)
{
    BoardCard::leaveEvent(event);
    setHovering(false);
}

void NoteCard::setHovering(bool hovering)
{
    hovering_ = hovering;
    // The button fades and is not hidden, so it keeps its place in the header and the title does
    // not change width.
    remove_->setOpacity(hovering ? 1 : 0);
}

} // namespace zoetra
