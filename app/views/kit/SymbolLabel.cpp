#include "app/views/kit/SymbolLabel.hpp"

#include "app/views/kit/PlainToolTip.hpp"

#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>

namespace zoetra {

SymbolLabel::SymbolLabel(const QString& symbol, const QFont& font, const QColor& color, int maxLines, QWidget* parent)
    : QWidget(parent), icon_(new QLabel), text_(new QLabel), maxLines_(maxLines)
{
    const QFontMetrics metrics(font);
    const int side = metrics.height() - 2;
    icon_->setPixmap(symbols::icon(symbol, color).pixmap(side, side));
    icon_->setFixedSize(side, metrics.height());
    icon_->setAlignment(Qt::AlignCenter);
    text_->setFont(font);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(maxLines > 1);
    text_->setMaximumHeight(metrics.lineSpacing() * maxLines + 1);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, color);
    text_->setPalette(palette);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
}

void SymbolLabel::setText(const QString& text)
{
    text_->setText(text);
    // The text may come from a project (a cue's name in a timing issue): its tooltip shows it as written.
    text_->setToolTip(maxLines_ > 1 ? plainToolTip(text) : QString());
}

QString SymbolLabel::text() const { return text_->text(); }

} // namespace zoetra
