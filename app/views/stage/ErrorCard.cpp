#include "app/views/stage/ErrorCard.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolLabel.hpp"

#include <QBoxLayout>
#include <QPushButton>
#include <QTextEdit>

namespace zoetra {
namespace {

constexpr double cardRadius = 14;

/// The regular material made opaque: the live preview under the card never
/// shows through its text, whatever the scene draws.
QColor cardFill()
{
    QColor fill = semantic::regularMaterial();
    fill.setAlpha(255);
    return fill;
}
constexpr int messageMaxHeight = 180;

} // namespace

ErrorCard::ErrorCard(QWidget* parent)
    : Card({.fill = cardFill(), .radius = cardRadius, .border = semantic::separator()}, parent), message_(new QTextEdit), fix_(new Button(Button::Kind::accent, QStringLiteral("Fix it")))
{
    setMaximumWidth(maxWidth);
    message_->setReadOnly(true);
    message_->setAcceptRichText(false);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Field::plain(message_);
    message_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    message_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message_->setFont(brand::monospacedFont(12));
    message_->document()->setDocumentMargin(0);

    fix_->setSymbol(QStringLiteral("wand.and.stars"));
    connect(fix_, &QPushButton::clicked, this, &ErrorCard::fixRequested);

    auto* heading = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                    brand::systemFont(13, QFont::Bold), semantic::red());
    heading->setText(QString::fromUtf8(title));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(12);
    stack->addWidget(heading);
    stack->addWidget(message_);
    stack->addWidget(fix_, 0, Qt::AlignLeft);
}

void ErrorCard::present(const QString& message, bool canFix)
{
    if (message != message_->toPlainText())
        message_->setPlainText(message);
    fix_->setVisible(canFix);
    fitMessage();
}

QString ErrorCard::message() const { return message_->toPlainText(); }

bool ErrorCard::canFix() const { return !fix_->isHidden(); }

void ErrorCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitMessage();
}

void ErrorCard::fitMessage()
{
    // The block is as tall as its text, up to 180, and scrolls beyond.
    message_->document()->setTextWidth(message_->viewport()->width());
    const int textHeight = static_cast<int>(std::ceil(message_->document()->size().height()));
    message_->setFixedHeight(std::min(textHeight + 2, messageMaxHeight));
}

} // namespace zoetra
