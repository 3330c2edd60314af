#include "app/views/chat/ChatRow.hpp"

#include "app/views/chat/ChatTextPage.hpp"
#include "app/views/chat/InlineMarkdown.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/HiddenCharacters.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QBoxLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zoetra {
namespace {

/// The user's message: as wide as its longest line, never wider than the
/// row, wrapping beyond that.
class UserMessageLabel : public QLabel {
public:
    explicit UserMessageLabel(const QString& text)
    {
        setText(text);
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFont(brand::systemFont(13));
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // One pixel more than the advance keeps the last glyph's overhang from wrapping it.
        naturalWidth_ = widest + 1;
    }

    QSize sizeHint() const override { return {naturalWidth_, heightForWidth(naturalWidth_)}; }
    /// The layout asks for the height at the row's whole width; the label is
    /// only as wide as its text, so it answers for that narrower width.
    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, naturalWidth_)); }

private:
    int naturalWidth_ = 0;
};

/// The stone bubble under the user's message, hugging its text: a wrapped
/// message is as tall as its lines at the width it is given.
Card* userBubble(QLabel* message)
{
    auto* bubble = new Card({.fill = brand::withOpacity(brand::stone(), 0.75)});
    bubble->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(12, 8, 12, 8);
    inside->addWidget(message);
    return bubble;
}

} // namespace

ChatRow::ChatRow(const ChatItem& item, QWidget* parent)
    : QWidget(parent), item_(item), shownBytes_(chatTextPage::pageBytes), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    if (item_.kind == ChatItem::Kind::tool) {
        setVisible(false);
        return;
    }
    setAccessibleName(hiddenCharacters::marked(
        QString::fromStdString(std::string(chatTextPage::head(item_.text, chatTextPage::pageBytes))),
        hiddenCharacters::LineFeeds::keep, hiddenCharacters::Marking::prose));
    build();
}

QString ChatRow::shownText() const
{
    return hiddenCharacters::marked(QString::fromStdString(std::string(chatTextPage::head(item_.text, shownBytes_))),
                                    hiddenCharacters::LineFeeds::keep, hiddenCharacters::Marking::prose);
}

void ChatRow::build()
{
    delete body_;
    body_ = new QWidget;
    column_->insertWidget(0, body_);
    const QString text = shownText();
    switch (item_.kind) {
    case ChatItem::Kind::user: buildUserMessage(text); break;
    case ChatItem::Kind::assistant: buildProse(text); break;
    case ChatItem::Kind::error: buildError(text); break;
    case ChatItem::Kind::status: buildStatus(text); break;
    case ChatItem::Kind::tool: break;
    }
    const bool more = shownBytes_ < item_.text.size();
    if (more && !showMore_) {
        showMore_ = new Button(Button::Kind::borderless, QStringLiteral("Show more"));
        connect(showMore_, &QAbstractButton::clicked, this, &ChatRow::showMore);
        column_->addWidget(showMore_, 0, item_.kind == ChatItem::Kind::user ? Qt::AlignRight : Qt::AlignLeft);
    }
    if (showMore_)
        showMore_->setVisible(more);
}

void ChatRow::showMore()
{
    shownBytes_ += chatTextPage::pageBytes;
    build();
}

void ChatRow::buildUserMessage(const QString& text)
{
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (item_.layer) {
        const QString name = hiddenCharacters::marked(QString::fromStdString(*item_.layer));
        auto* about = new QWidget;
        about->setToolTip(plainToolTip(QStringLiteral("This message was about the ") + name + QStringLiteral(" layer")));
        auto* aboutRow = new QHBoxLayout(about);
        aboutRow->setContentsMargins(0, 0, 0, 0);
        aboutRow->setSpacing(3);
        auto* symbol = new QLabel;
        symbol->setPixmap(symbols::icon(QStringLiteral("scope"), semantic::secondaryText()).pixmap(11, 11));
        aboutRow->addWidget(symbol);
        aboutRow->addWidget(plainLabel(brand::systemFont(10.5, QFont::DemiBold), semantic::secondaryText(), name));
        column->addWidget(about, 0, Qt::AlignRight);
    }
    text_ = new UserMessageLabel(text);
    column->addWidget(userBubble(text_), 0, Qt::AlignRight);
}

void ChatRow::buildProse(const QString& text)
{
    // Judged by the whole reply, so its pages all show alike: a reply too long
    // to style shows as written from its first page on.
    const inlineMarkdown::Styling styling = inlineMarkdown::stylingFor(qsizetype(item_.text.size()));
    text_ = new QLabel;
    if (styling == inlineMarkdown::Styling::atOnce)
        showStyled(inlineMarkdown::html(text));
    else
        showPlain(text);
    if (styling == inlineMarkdown::Styling::onWorker) {
        // The watcher goes with the text's label, so a row closed or paged meanwhile is never touched.
        auto* styled = new QFutureWatcher<QString>(text_);
        connect(styled, &QFutureWatcher<QString>::finished, text_, [this, styled] { showStyled(styled->result()); });
        styled->setFuture(QtConcurrent::run([text] { return inlineMarkdown::html(text); }));
    }
    text_->setWordWrap(true);
    text_->setFont(brand::systemFont(13));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text_);
}

void ChatRow::showStyled(const QString& html)
{
    text_->setTextFormat(Qt::RichText);
    text_->setText(html);
    // Selectable and its links clickable, but no stop of the Tab chain: the
    // keyboard reaches the reply as a row of the chat list, which shows and
    // names it.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    text_->setOpenExternalLinks(true);
}

void ChatRow::showPlain(const QString& text)
{
    text_->setTextFormat(Qt::PlainText);
    text_->setText(text);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ChatRow::buildError(const QString& text)
{
    text_ = plainLabel(brand::monospacedFont(12), semantic::red(), text);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text_);
}

void ChatRow::buildStatus(const QString& text)
{
    text_ = plainLabel(brand::systemFont(10), semantic::tertiaryText(), text);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text_);
}

} // namespace zoetra
