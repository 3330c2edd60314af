#include "app/views/newvideo/PromptField.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zoetra {

PromptField::PromptField(QWidget* parent) : QWidget(parent), editor_(new QPlainTextEdit)
{
    setFixedHeight(96);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(brand::systemFont(14));
    editor_->setPlaceholderText(placeholder());
    editor_->setTabChangesFocus(true);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAccessibleName(QStringLiteral("What's the video about?"));
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, semantic::primaryText());
    palette.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    editor_->setPalette(palette);
    layout->addWidget(editor_);
}

QString PromptField::placeholder()
{
    return QStringLiteral("A 30-second launch video for Tally, the app that splits a shared bill in one tap. "
                          "End on the logo and \u201CFree on every phone, today.\u201D");
}

void PromptField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(semantic::quaternaryText(), 1));
    painter.setBrush(semantic::windowBackground());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
}

} // namespace zoetra
