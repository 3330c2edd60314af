#include "app/views/chat/TurnBanner.hpp"

#include "app/views/chat/ChatTextPage.hpp"
#include "app/views/chat/InlineMarkdown.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/HiddenCharacters.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/ModelWorkingStatus.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/WorkingShimmer.hpp"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

constexpr double bannerRadius = 12;
constexpr int replyLines = 3;

/// As wide as its title: the style's minimum push-button width would leave
/// the status too little of a 360-point pane.
QPushButton* fitToTitle(QPushButton* button)
{
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
    return button;
}

} // namespace

TurnBanner::TurnBanner(const ChatConcerns& chat, std::function<void()> stopAgent, QWidget* parent)
    : QWidget(parent), chat_(chat),
      status_(new ModelWorkingStatus(chat.conversation, chat.openProject, chat.generation, chat.scopeKey(), false)),
      showChat_(new Button(Button::Kind::borderless, QStringLiteral("Show Chat"))),
      stop_(fitToTitle(new QPushButton(QStringLiteral("Stop")))),
      reply_(new QLabel), openChat_(new Button(Button::Kind::borderless, QStringLiteral("Open Chat"))),
      dismiss_(new IconButton(QStringLiteral("xmark"), QStringLiteral("Dismiss"))),
      working_(buildWorkingBanner()), done_(buildDoneBanner()), shimmer_(new WorkingShimmer(working_, bannerRadius, 0.5))
{
    // As tall as its content; the tab above gives up room first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The content sits on the bottom edge and is uncovered upwards as the banner grows.
    content_ = new QWidget(this);
    column_ = new QVBoxLayout(content_);
    column_->setSpacing(0);
    column_->addWidget(working_);
    column_->addWidget(done_);
    motion::shapeAsSpring<0.3, 0.85>(motion_);
    connect(&motion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& presence) { followPresence(presence.toDouble()); });
    connect(&motion_, &QVariantAnimation::finished, this, [this] {
        followPresence(motion_.endValue().toDouble());
        if (presence_ <= 0)
            showKind(turnBannerPlan::Plan::Kind::none);
    });

    connect(showChat_, &QPushButton::clicked, this, [this] { chat_.windowState.showSidebarTab(SidebarTab::chat); });
    connect(openChat_, &QPushButton::clicked, this, [this] { chat_.windowState.showSidebarTab(SidebarTab::chat); });
    connect(stop_, &QPushButton::clicked, this, std::move(stopAgent));
    connect(dismiss_, &IconButton::clicked, this, &TurnBanner::dismiss);
    for (auto changed : {&Conversation::busyScopesChanged, &Conversation::unseenRepliesChanged})
        connect(&chat_.conversation, changed, this, &TurnBanner::refresh);
    for (auto changed : {&WindowState::chatScopeChanged, &WindowState::sidebarTabChanged})
        connect(&chat_.windowState, changed, this, &TurnBanner::refresh);
    connect(&chat_.selection, &Selection::sceneIdChanged, this, &TurnBanner::refresh);
    // Without a banner neither body shows: the working one's spinner would turn out of sight.
    showKind(shown_);
    refresh();
}

QWidget* TurnBanner::buildWorkingBanner()
{
    auto* banner = new Card({.fill = brand::withOpacity(brand::lime(), 0.16), .radius = bannerRadius,
                             .border = brand::withOpacity(brand::lime(), 0.7)});
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    // The status gives up width before the buttons do, so the banner never
    // widens the pane; a title too long for it is cut at the banner's edge.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(status_, 1, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(showChat_, 0, Qt::AlignVCenter);
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    return banner;
}

QWidget* TurnBanner::buildDoneBanner()
{
    auto* banner = new Card({.fill = brand::withOpacity(brand::stone(), 0.6), .radius = bannerRadius});
    doneMark_ = new QLabel;
    doneTitle_ = new QLabel;
    doneTitle_->setFont(brand::systemFont(12, QFont::DemiBold));
    showOutcome(false);
    reply_->setTextFormat(Qt::RichText);
    reply_->setWordWrap(true);
    reply_->setFont(brand::systemFont(12));
    reply_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    reply_->setMaximumHeight(replyLines * QFontMetrics(reply_->font()).lineSpacing() + 1);
    QPalette palette = reply_->palette();
    palette.setColor(QPalette::WindowText, semantic::secondaryText());
    reply_->setPalette(palette);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(doneTitle_);
    lines->addWidget(reply_);

    dismiss_->setSymbolSize(9);
    dismiss_->setSide(16);

    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(doneMark_, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    row->addSpacing(6);
    row->addWidget(openChat_, 0, Qt::AlignTop);
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    return banner;
}

void TurnBanner::showOutcome(bool failed)
{
    doneTitle_->setText(QString::fromLatin1(turnBannerPlan::doneTitle(failed)));
    const QIcon mark = failed ? symbols::icon(QStringLiteral("exclamationmark.triangle.fill"), semantic::orange())
                              : symbols::icon(QStringLiteral("checkmark.circle.fill"), brand::ink());
    doneMark_->setPixmap(mark.pixmap(15, 15));
}

void TurnBanner::refresh()
{
    const std::string scope = chat_.scopeKey();
    const Conversation& conversation = chat_.conversation;
    const auto unseen = conversation.unseenReplies().find(scope);
    plan_ = turnBannerPlan::plan(conversation.busyScopes().contains(scope),
                                 chat_.windowState.sidebarTab() == SidebarTab::chat,
                                 unseen == conversation.unseenReplies().end() ? std::nullopt
                                                                              : std::optional(unseen->second),
                                 conversation.unseenReplyFailed(scope));
    using Kind = turnBannerPlan::Plan::Kind;
    status_->setScopeKey(scope);
    showChat_->setVisible(plan_.showChatButton);
    // A preview of a reply too long to style at once shows as written.
    const std::string_view preview = chatTextPage::head(plan_.reply, chatTextPage::pageBytes);
    const QString reply = hiddenCharacters::marked(QString::fromUtf8(preview.data(), qsizetype(preview.size())),
                                                   hiddenCharacters::LineFeeds::keep, hiddenCharacters::Marking::prose);
    const bool styled = inlineMarkdown::stylingFor(reply.size()) == inlineMarkdown::Styling::atOnce;
    reply_->setTextFormat(styled ? Qt::RichText : Qt::PlainText);
    reply_->setText(styled ? inlineMarkdown::html(reply) : reply);
    if (plan_.kind == Kind::done)
        showOutcome(plan_.failed);
    shimmer_->setActive(plan_.kind == Kind::working);
    const Kind previous = shown_;
    if (plan_.kind != Kind::none)
        showKind(plan_.kind);
    if (plan_.kind != Kind::none && (previous == Kind::none || motion_.endValue().toDouble() < 1))
        slideTo(1);
    else if (plan_.kind == Kind::none && previous != Kind::none) {
        if (dismissing_) {
            motion_.stop();
            followPresence(0);
            showKind(Kind::none);
        } else {
            slideTo(0);
        }
    }
}

void TurnBanner::showKind(turnBannerPlan::Plan::Kind kind)
{
    using Kind = turnBannerPlan::Plan::Kind;
    shown_ = kind;
    working_->setVisible(kind == Kind::working);
    done_->setVisible(kind == Kind::done);
    // Without a banner the widget stays in place but takes no room.
    column_->setContentsMargins(kind == Kind::none ? QMargins() : QMargins(16, 8, 16, 0));
    updateGeometry();
    resizeEvent(nullptr);
}

void TurnBanner::slideTo(double presence)
{
    motion::run(motion_, presence_, presence, this);
}

void TurnBanner::followPresence(double presence)
{
    presence_ = presence;
    // At rest the content draws without an effect.
    if (presence >= 1)
        content_->setGraphicsEffect(nullptr);
    else {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(content_->graphicsEffect());
        if (!fade) {
            fade = new QGraphicsOpacityEffect(content_);
            content_->setGraphicsEffect(fade);
        }
        fade->setOpacity(std::clamp(presence, 0.0, 1.0));
    }
    updateGeometry();
}

int TurnBanner::contentHeight() const
{
    return content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
}

QSize TurnBanner::sizeHint() const
{
    const double shown = std::max(0.0, presence_);
    return {content_->sizeHint().width(), static_cast<int>(std::ceil(contentHeight() * shown))};
}

void TurnBanner::resizeEvent(QResizeEvent*)
{
    const int height = contentHeight();
    content_->setGeometry(0, this->height() - height, width(), height);
}

void TurnBanner::dismiss()
{
    dismissing_ = true;
    chat_.conversation.markReplySeen(chat_.scopeKey());
    dismissing_ = false;
}

} // namespace zoetra
