#include "app/views/chat/ApprovalCard.hpp"

#include "app/views/chat/ApprovalSummary.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

/// The card's own margin: 16 to its left and right, 8 above.
constexpr QMargins approvalOutside(16, 8, 16, 0);
constexpr int approvalInside = 12;
constexpr int summaryInside = 8;

/// The header's markup; `tool` is shown already (`approvalSummary::shownName`).
QString headerText(const QString& tool, const std::optional<std::string>& scopeName)
{
    QString html = QStringLiteral("<span style=\"font-weight: 600\">The agent wants to use ") +
                   tool.toHtmlEscaped() + QStringLiteral("</span>");
    if (scopeName)
        html += QStringLiteral(" <span style=\"color: %1\">\u00B7 %2</span>")
                    .arg(semantic::secondaryText().name(QColor::HexArgb),
                         approvalSummary::shownName(QString::fromStdString(*scopeName)).toHtmlEscaped());
    return html;
}

/// The grey well behind the command, as tall as its editor.
Card* summaryWell(QTextEdit* summary)
{
    QColor fill = semantic::quaternaryText();
    fill.setAlphaF(fill.alphaF() * 0.6f);
    auto* well = new Card({.fill = fill, .radius = 8});
    well->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* inside = new QVBoxLayout(well);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(summary);
    return well;
}

} // namespace

ApprovalCard::ApprovalCard(const PendingApproval& approval, std::optional<std::string> scopeName,
                           std::function<void()> approveAll, Decide decide, QWidget* parent)
    : QWidget(parent),
      tool_(approvalSummary::shownName(QString::fromStdString(approval.tool))), header_(new QLabel),
      place_(plainLabel(brand::systemFont(12), semantic::secondaryText())),
      summary_(new QTextEdit), scrollNote_(plainLabel(brand::systemFont(11), semantic::secondaryText())),
      deny_(new QPushButton(QStringLiteral("Deny"))), alwaysAllow_(new QToolButton),
      allowOnce_(new Button(Button::Kind::accent, QStringLiteral("Allow Once")))
{
    // As tall as its content; the tab above gives up room first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* hand = new QLabel;
    hand->setPixmap(symbols::icon(QStringLiteral("hand.raised.fill"), semantic::orange()).pixmap(14, 14));
    // The title and the scope's name share one label, so that a long tool
    // name wraps with the name after it.
    header_->setTextFormat(Qt::RichText);
    header_->setWordWrap(true);
    header_->setFont(brand::systemFont(13));
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(hand, 0, Qt::AlignTop);
    header->addWidget(header_, 1, Qt::AlignTop);
    place_->hide();
    header->addWidget(place_, 0, Qt::AlignTop);
    setScopeName(scopeName);

    summary_->setReadOnly(true);
    // A long address or path wraps anywhere rather than running out of sight.
    summary_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary_->setFont(brand::monospacedFont(12));
    summary_->setFrameShape(QFrame::NoFrame);
    summary_->document()->setDocumentMargin(summaryInside);
    summary_->viewport()->setAutoFillBackground(false);
    summary_->setAutoFillBackground(false);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The document lays the text out anew for every width and tells its new height.
    connect(summary_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { fitSummary(size.height()); });
    scrollNote_->hide();
    showSummary(approval.summary);

    auto* alwaysMenu = new QMenu(alwaysAllow_);
    alwaysMenu->addAction(QStringLiteral("Always allow ") + plainMenuText(tool_), [decide] { decide(true, true); });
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

    auto* card = new Card({.fill = brand::withOpacity(semantic::orange(), 0.08),
                           .border = brand::withOpacity(semantic::orange(), 0.35)});
    auto* outside = new QVBoxLayout(this);
    outside->setContentsMargins(approvalOutside);
    outside->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(approvalInside, approvalInside, approvalInside, approvalInside);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(summaryWell(summary_));
    column->addWidget(scrollNote_);
    column->addLayout(buttons);
    fitSummary(summary_->document()->size().height());
}

void ApprovalCard::setScopeName(const std::optional<std::string>& scopeName)
{
    header_->setText(headerText(tool_, scopeName));
}

void ApprovalCard::setPlaceInQueue(int place, int count)
{
    place_->setText(count > 1 ? QStringLiteral("%1 of %2").arg(place).arg(count) : QString());
    place_->setVisible(count > 1);
}

QString ApprovalCard::placeInQueue() const
{
    return place_->text();
}

/// The summary's text with its markers set apart in orange. A long one shows
/// in part, with a link under it that copies all of it.
void ApprovalCard::showSummary(const std::string& summary)
{
    const QString whole = QString::fromStdString(summary);
    shownInPart_ = approvalSummary::isShownInPart(whole);
    if (shownInPart_) {
        scrollNote_->setTextFormat(Qt::RichText);
        scrollNote_->setText(approvalSummary::partNote(whole.size()));
        connect(scrollNote_, &QLabel::linkActivated, this,
                [whole] { QGuiApplication::clipboard()->setText(whole); });
    }
    QTextCharFormat plainFormat;
    plainFormat.setFont(summary_->font());
    QTextCharFormat markerFormat = plainFormat;
    markerFormat.setForeground(semantic::orange().darker(140));
    markerFormat.setBackground(brand::withOpacity(semantic::orange(), 0.18));
    QTextCursor cursor(summary_->document());
    for (const approvalSummary::Piece& piece : approvalSummary::pieces(whole))
        cursor.insertText(piece.text, piece.marker ? markerFormat : plainFormat);
    // The editor's own cursor went along with the text; the command reads from its start.
    summary_->moveCursor(QTextCursor::Start);
}

QString ApprovalCard::header() const
{
    QTextDocument shown;
    shown.setHtml(header_->text());
    return shown.toPlainText();
}

/// As tall as the command's wrapped lines, at most four of them; the rest scrolls.
void ApprovalCard::fitSummary(double documentHeight)
{
    const double fourLines = summaryLines * QFontMetricsF(summary_->font()).height() + 2 * summaryInside;
    const int height = static_cast<int>(std::ceil(std::min(documentHeight, fourLines)));
    if (summary_->height() != height)
        summary_->setFixedHeight(height);
    const bool overflows = documentHeight > fourLines + 0.5;
    if (overflows && !shownInPart_)
        scrollNote_->setText(approvalSummary::scrollNote(summary_->document()->lineCount()));
    scrollNote_->setVisible(overflows || shownInPart_);
}

} // namespace zoetra
