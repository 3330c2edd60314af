#include "app/views/chat/ApprovalCard.hpp"

#include "app/views/chat/ProminentButton.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace zoetra {
namespace {

/// The card's own margin: 16 to its left and right, 8 above.
constexpr QMargins cardOutside(16, 8, 16, 0);
constexpr int cardInside = 12;
constexpr int summaryInside = 8;

QLabel* headerLabel(const QString& text, QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(brand::systemFont(13, weight));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

ApprovalCard::ApprovalCard(const PendingApproval& approval, std::optional<std::string> scopeName,
                           std::function<void()> approveAll, Decide decide, QWidget* parent)
    : QWidget(parent),
      title_(headerLabel(QStringLiteral("The agent wants to use ") + QString::fromStdString(approval.tool),
                         QFont::DemiBold, semantic::primaryText())),
      scope_(headerLabel({}, QFont::Normal, semantic::secondaryText())), summary_(new QPlainTextEdit),
      deny_(new QPushButton(QStringLiteral("Deny"))), alwaysAllow_(new QToolButton),
      allowOnce_(prominentButton(QStringLiteral("Allow Once")))
{
    auto* hand = new QLabel;
    hand->setPixmap(symbols::icon(QStringLiteral("hand.raised.fill"), semantic::orange()).pixmap(14, 14));
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(hand, 0, Qt::AlignTop);
    header->addWidget(title_, 0, Qt::AlignTop);
    header->addWidget(scope_, 0, Qt::AlignTop);
    header->addStretch();
    setScopeName(scopeName);

    summary_->setPlainText(QString::fromStdString(approval.summary));
    summary_->setReadOnly(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary_->setFont(brand::monospacedFont(12));
    summary_->setFrameShape(QFrame::NoFrame);
    summary_->document()->setDocumentMargin(summaryInside);
    summary_->viewport()->setAutoFillBackground(false);
    summary_->setAutoFillBackground(false);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The plain-text layout tells its size in wrapped lines whenever it lays the text out anew.
    connect(summary_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ApprovalCard::fitSummary);

    auto* alwaysMenu = new QMenu(alwaysAllow_);
    alwaysMenu->addAction(QStringLiteral("Always allow ") + QString::fromStdString(approval.tool),
                          [decide] { decide(true, true); });
    alwaysMenu->addAction(QStringLiteral("Approve everything from now on"), [approveAll] { approveAll(); });
    alwaysAllow_->setText(QStringLiteral("Always Allow"));
    alwaysAllow_->setMenu(alwaysMenu);
    alwaysAllow_->setPopupMode(QToolButton::MenuButtonPopup);
    alwaysAllow_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(alwaysAllow_, &QToolButton::clicked, this, [decide] { decide(true, true); });
    connect(deny_, &QPushButton::clicked, this, [decide] { decide(false, false); });
    connect(allowOnce_, &QPushButton::clicked, this, [decide] { decide(true, false); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(deny_);
    buttons->addStretch();
    buttons->addWidget(alwaysAllow_);
    buttons->addWidget(allowOnce_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(cardOutside + QMargins(cardInside, cardInside, cardInside, cardInside));
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(summary_);
    column->addLayout(buttons);
    fitSummary();
}

void ApprovalCard::setScopeName(const std::optional<std::string>& scopeName)
{
    scope_->setVisible(scopeName.has_value());
    scope_->setText(QStringLiteral("\u00B7 ") + QString::fromStdString(scopeName.value_or("")));
}

/// As tall as the command's wrapped lines, at most four of them; the rest scrolls.
void ApprovalCard::fitSummary()
{
    const int lines = std::clamp(summary_->document()->lineCount(), 1, summaryLines);
    const int height = lines * QFontMetrics(summary_->font()).lineSpacing() + 2 * summaryInside;
    if (summary_->height() != height)
        summary_->setFixedHeight(height);
}

void ApprovalCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).marginsRemoved(cardOutside.toMarginsF());
    painter.setPen(QPen(brand::withOpacity(semantic::orange(), 0.35), 1));
    painter.setBrush(brand::withOpacity(semantic::orange(), 0.08));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.setPen(Qt::NoPen);
    QColor summaryFill = semantic::quaternaryText();
    summaryFill.setAlphaF(summaryFill.alphaF() * 0.6f);
    painter.setBrush(summaryFill);
    painter.drawRoundedRect(QRectF(summary_->geometry()), 8, 8);
}

} // namespace zoetra
