/*
 * Builds a fixed-height, multi-line text editor inside a `Field`, with one look handed both to the
 * base, when it is constructed, and to `plain` for the editor.
 */
#include "app/views/newvideo/PromptField.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QPlainTextEdit>

namespace zoetra {
namespace {

constexpr int promptFieldHeight = 96;

/// A well of the window's background with a faint border, the editor 6 in from every edge.
Field::Look promptFieldLook()
{
    // Both well colours are the same, so hovering leaves the box unchanged.
    return {.well = semantic::windowBackground(),
            .hoverWell = semantic::windowBackground(),
            .border = semantic::quaternaryText(),
            .text = semantic::primaryText(),
            .placeholder = semantic::tertiaryText(),
            .radius = 10,
            .insets = QMargins(6, 6, 6, 6)};
}

} // namespace

PromptField::PromptField(QWidget* parent)
    : Field(promptFieldHeight, promptFieldLook(), parent), editor_(new QPlainTextEdit)
{
    setFixedHeight(promptFieldHeight);
    editor_->setFont(brand::systemFont(14));
    editor_->setPlaceholderText(placeholder());
    // Without this, Tab would type a tab character and keyboard users could not move on to the
    // next control.
    editor_->setTabChangesFocus(true);
    editor_->setAccessibleName(QStringLiteral("What's the video about?"));
    // The editor is created without a parent, and adding it to the row is what brings it into this
    // widget.
    row()->addWidget(plain(editor_, promptFieldLook()));
}

QString PromptField::placeholder()
{
    return QStringLiteral("A 30-second launch video for Tally, the app that splits a shared bill in one tap. "
                          "End on the logo and \u201CFree on every phone, today.\u201D");
}

} // namespace zoetra
