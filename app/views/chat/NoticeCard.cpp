/*
 * Sets a wrapping text label beside the brand mark and passes the text to and from that label,
 * which holds the card's only copy of it.
 */
#include "app/views/chat/NoticeCard.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandMark.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QLabel>

namespace zoetra {

NoticeCard::NoticeCard(QWidget* parent)
    : Card({.fill = brand::withOpacity(brand::stone(), 0.45), .radius = 10}, parent), text_(new QLabel)
{
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(brand::systemFont(12));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, semantic::secondaryText());
    text_->setPalette(palette);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new BrandMark(22), 0, Qt::AlignTop);
    // The stretch gives the text all the width the mark leaves, and the top alignment of both
    // keeps the mark beside the first line when the text wraps.
    row->addWidget(text_, 1, Qt::AlignTop);
}

void NoticeCard::setText(const QString& text) { text_->setText(text); }

QString NoticeCard::text() const { return text_->text(); }

} // namespace zoetra
