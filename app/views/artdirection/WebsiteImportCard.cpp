#include "app/views/artdirection/WebsiteImportCard.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/views/artdirection/WebsiteImportPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// A symbol 14 × 14 centred in a label 16 × 16, named after the symbol.
QLabel* importStepSymbol(const QString& symbol, const QColor& color)
{
    auto* label = new QLabel;
    label->setObjectName(symbol);
    label->setPixmap(symbols::icon(symbol, color).pixmap(14, 14));
    label->setFixedSize(16, 16);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget* importStepIcon(websiteImportPlan::StepIcon icon)
{
    switch (icon) {
    case websiteImportPlan::StepIcon::checkmark:
        return importStepSymbol(QStringLiteral("checkmark.circle.fill"), brand::ink());
    case websiteImportPlan::StepIcon::spinner: {
        auto* spinner = new Spinner;
        spinner->setFixedSize(16, 16);
        return spinner;
    }
    case websiteImportPlan::StepIcon::circle:
        return importStepSymbol(QStringLiteral("circle"), semantic::tertiaryText());
    }
    return new QWidget;
}

QWidget* importStepRow(const websiteImportPlan::Step& step)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(importStepIcon(step.icon));
    line->addWidget(plainLabel(brand::systemFont(12), step.done ? semantic::primaryText() : semantic::secondaryText(),
                               QString::fromStdString(step.label)));
    if (step.detail)
        line->addWidget(plainLabel(brand::systemFont(12), semantic::secondaryText(),
                                   QStringLiteral("\u00b7 ") + QString::fromStdString(*step.detail)));
    line->addStretch(1);
    return row;
}

/// A message under the title, wrapped to the card's width.
QLabel* wrappedNote(const std::string& text)
{
    QLabel* note = plainLabel(brand::systemFont(12), semantic::secondaryText(), QString::fromStdString(text));
    note->setWordWrap(true);
    return note;
}

/// Lime while the import runs or has finished, orange once it failed.
CardLook importCardLook(const WebsiteImport& state)
{
    const bool failed = websiteImportPlan::failure(state).has_value();
    const QColor tint = failed ? semantic::orange() : brand::lime();
    return {.fill = brand::withOpacity(tint, failed ? 0.08 : 0.14), .border = brand::withOpacity(tint, failed ? 0.3 : 0.6)};
}

} // namespace

WebsiteImportCard::WebsiteImportCard(ProjectArtDirection& art, const AgentChoice& agents, QWidget* parent)
    : Card(importCardLook({}), parent), art_(art), agents_(agents),
      title_(plainLabel(brand::systemFont(13.5, QFont::DemiBold), semantic::primaryText())),
      body_(new QVBoxLayout)
{
    auto* close = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"));
    close->setSymbolSize(10);
    close_ = close;
    connect(close_, &QAbstractButton::clicked, this, [this] { art_.dismissImport(); });

    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    column->addLayout(body_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new BrandTile(QStringLiteral("globe"), 34), 0, Qt::AlignTop);
    row->addLayout(column, 1);
    row->addWidget(close_, 0, Qt::AlignTop);
}

void WebsiteImportCard::setState(const WebsiteImport& state)
{
    if (state == state_ && !bodyWidgets_.empty())
        return;
    state_ = state;
    title_->setText(title());
    close_->setVisible(websiteImportPlan::closable(state_));
    rebuildBody();
    setLook(importCardLook(state_));
}

QString WebsiteImportCard::title() const { return QString::fromStdString(websiteImportPlan::title(state_)); }

void WebsiteImportCard::rebuildBody()
{
    for (QWidget* widget : bodyWidgets_)
        delete widget;
    bodyWidgets_.clear();
    if (const std::optional<std::string> failure = websiteImportPlan::failure(state_)) {
        bodyWidgets_.push_back(wrappedNote(*failure));
    } else {
        const std::optional<AgentChoice::Option> agent = agents_.selected();
        const std::optional<std::string> agentName =
            agent ? std::optional<std::string>(agent->harness->name()) : std::nullopt;
        for (const websiteImportPlan::Step& step : websiteImportPlan::steps(state_, agentName))
            bodyWidgets_.push_back(importStepRow(step));
        if (state_.logoNotSaved)
            bodyWidgets_.push_back(wrappedNote(*state_.logoNotSaved));
    }
    for (QWidget* widget : bodyWidgets_)
        body_->addWidget(widget);
}

} // namespace zoetra
