#include "app/views/chat/TurnBanner.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/chat/InlineMarkdown.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/ModelWorkingStatus.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/WorkingShimmer.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace zoetra {
namespace {

constexpr double bannerRadius = 12;
constexpr int replyLines = 3;

/// A banner's rounded surface: a fill and, when given, a 1-point line inside its edge.
class BannerSurface : public QWidget {
public:
    BannerSurface(QColor fill, std::optional<QColor> line) : fill_(fill), line_(line) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(line_ ? QPen(*line_, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), bannerRadius, bannerRadius);
    }

private:
    QColor fill_;
    std::optional<QColor> line_;
};

/// As wide as its title: the style's minimum push-button width would leave
/// the status too little of a 360-point pane.
QPushButton* fitToTitle(QPushButton* button)
{
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
    return button;
}

QPushButton* borderlessButton(const QString& title)
{
    auto* button = fitToTitle(new QPushButton(title));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, semantic::accent());
    button->setPalette(palette);
    return button;
}

} // namespace

TurnBanner::TurnBanner(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), status_(new ModelWorkingStatus(model, model.currentScopeKey(), false)),
      showChat_(borderlessButton(QStringLiteral("Show Chat"))), stop_(fitToTitle(new QPushButton(QStringLiteral("Stop")))),
      reply_(new QLabel), openChat_(borderlessButton(QStringLiteral("Open Chat"))), dismiss_(new QToolButton),
      working_(buildWorkingBanner()), done_(buildDoneBanner()), shimmer_(new WorkingShimmer(working_, bannerRadius, 0.5))
{
    // As tall as its content; the tab above gives up room first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column_ = new QVBoxLayout(this);
    auto* column = column_;
    column->setSpacing(0);
    column->addWidget(working_);
    column->addWidget(done_);

    connect(showChat_, &QPushButton::clicked, this, [this] { model_.setSidebarTab(SidebarTab::chat); });
    connect(openChat_, &QPushButton::clicked, this, [this] { model_.setSidebarTab(SidebarTab::chat); });
    connect(stop_, &QPushButton::clicked, this, [this] { model_.stopAgent(); });
    connect(dismiss_, &QToolButton::clicked, this, &TurnBanner::dismiss);
    for (auto changed : {&AppModel::busyScopesChanged, &AppModel::chatScopeChanged, &AppModel::selectedSceneIDChanged,
                         &AppModel::sidebarTabChanged, &AppModel::unseenRepliesChanged})
        connect(&model_, changed, this, &TurnBanner::refresh);
    refresh();
}

QWidget* TurnBanner::buildWorkingBanner()
{
    auto* banner = new BannerSurface(brand::withOpacity(brand::lime(), 0.16), brand::withOpacity(brand::lime(), 0.7));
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
    auto* banner = new BannerSurface(brand::withOpacity(brand::stone(), 0.6), std::nullopt);
    auto* mark = new QLabel;
    mark->setPixmap(symbols::icon(QStringLiteral("checkmark.circle.fill"), brand::ink()).pixmap(15, 15));

    auto* done = new QLabel(QStringLiteral("Done"));
    done->setFont(brand::systemFont(12, QFont::DemiBold));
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
    lines->addWidget(done);
    lines->addWidget(reply_);

    dismiss_->setIcon(symbols::icon(QStringLiteral("xmark"), semantic::secondaryText()));
    dismiss_->setIconSize(QSize(9, 9));
    dismiss_->setAutoRaise(true);
    dismiss_->setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(mark, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    row->addSpacing(6);
    row->addWidget(openChat_, 0, Qt::AlignTop);
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    return banner;
}

void TurnBanner::refresh()
{
    const std::string scope = model_.currentScopeKey();
    const auto unseen = model_.unseenReplies().find(scope);
    plan_ = turnBannerPlan::plan(model_.busyScopes().contains(scope), model_.sidebarTab() == SidebarTab::chat,
                                 unseen == model_.unseenReplies().end() ? std::nullopt : std::optional(unseen->second));
    using Kind = turnBannerPlan::Plan::Kind;
    status_->setScopeKey(scope);
    showChat_->setVisible(plan_.showChatButton);
    // A preview of a reply too long to style at once shows as written.
    const QString reply = QString::fromStdString(plan_.reply);
    const bool styled = inlineMarkdown::stylingFor(reply.size()) == inlineMarkdown::Styling::atOnce;
    reply_->setTextFormat(styled ? Qt::RichText : Qt::PlainText);
    reply_->setText(styled ? inlineMarkdown::html(reply) : reply);
    working_->setVisible(plan_.kind == Kind::working);
    done_->setVisible(plan_.kind == Kind::done);
    shimmer_->setActive(plan_.kind == Kind::working);
    // Without a banner the widget stays in place but takes no room.
    column_->setContentsMargins(plan_.kind == Kind::none ? QMargins() : QMargins(16, 8, 16, 0));
}

void TurnBanner::dismiss()
{
    auto replies = model_.unseenReplies();
    replies.erase(model_.currentScopeKey());
    model_.setUnseenReplies(std::move(replies));
}

} // namespace zoetra
