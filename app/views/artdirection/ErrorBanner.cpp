/*
 * Shows an error text beside a repair button. The owner supplies the text through setMessage() and
 * calls followAgent() when the agent may have changed, because the banner connects to no model
 * signal.
 */
#include "app/views/artdirection/ErrorBanner.hpp"

#include "app/model/AgentAvailability.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zoetra {

ErrorBanner::ErrorBanner(const AgentAvailability& agent, std::function<void()> askToFix, QWidget* parent)
    : Card({.fill = brand::withOpacity(semantic::orange(), 0.08), .radius = 12,
            .border = brand::withOpacity(semantic::orange(), 0.3)},
           parent),
      agent_(agent), message_(plainLabel(brand::systemFont(13, QFont::Medium), semantic::primaryText())),
      fix_(new QPushButton(QStringLiteral("Ask the Agent to Fix It")))
{
    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(QStringLiteral("exclamationmark.triangle.fill"), semantic::orange()).pixmap(16, 16));
    message_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(icon);
    // The text alone has a stretch factor, so it takes the spare width and wraps there, with the
    // button at the right edge.
    row->addWidget(message_, 1);
    row->addWidget(fix_);
    // clicked carries a checked flag; Qt drops it for a callback that takes no arguments.
    connect(fix_, &QAbstractButton::clicked, this, std::move(askToFix));
    // Gives the button its right state from the start, before the owner's first call.
    followAgent();
}

void ErrorBanner::setMessage(const QString& message) { message_->setText(message); }

QString ErrorBanner::message() const { return message_->text(); }

void ErrorBanner::followAgent() { fix_->setEnabled(agent_.installation().has_value()); }

} // namespace zoetra
