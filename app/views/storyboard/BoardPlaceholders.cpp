#include "app/views/storyboard/BoardPlaceholders.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/storyboard/BoardContent.hpp"
#include "app/views/storyboard/HeaderAction.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int placeholderTextWidth = 380;

/// A title on one line, or (`wrapped`) a text whose centred lines fill at most 380 points.
QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color, bool wrapped = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(wrapped);
    // A wrapping label in a centred column is otherwise squeezed to its narrowest.
    if (wrapped)
        label->setFixedWidth(std::min(placeholderTextWidth, label->fontMetrics().horizontalAdvance(text) + 2));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

/// A column centred in the widget, its items 12 points apart.
QVBoxLayout* centredColumn(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignCenter);
    return column;
}

} // namespace

NoStoryboard::NoStoryboard(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      create_(new Button(Button::Kind::accent, QStringLiteral("Create Storyboard from Scenes")))
{
    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(QStringLiteral("rectangle.split.3x1"), semantic::tertiaryText()).pixmap(28, 28));
    connect(create_, &QPushButton::clicked, this,
            [this] { concerns_.storyboardRequests.createStoryboardFromScenes(); });

    QVBoxLayout* column = centredColumn(this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QStringLiteral("No storyboard yet"), brand::systemFont(15, QFont::DemiBold),
                                   semantic::primaryText()),
                      0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QStringLiteral("Write one from the scenes this project already has, then keep it "
                                                  "as the plan for global changes."),
                                   brand::systemFont(12), semantic::secondaryText(), true),
                      0, Qt::AlignHCenter);
    column->addWidget(create_, 0, Qt::AlignHCenter);
    refresh();
}

void NoStoryboard::refresh() { create_->setEnabled(concerns_.agentAvailability.installation().has_value()); }

CardsWithoutScenes::CardsWithoutScenes(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      text_(centredLabel(QString(), brand::systemFont(12), semantic::secondaryText(), true)),
      generate_(new Button(Button::Kind::accent,
                             QString::fromUtf8(headerAction::generateText.data(),
                                               qsizetype(headerAction::generateText.size())),
                             Button::Size::large))
{
    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(QStringLiteral("rectangle.split.3x1"), semantic::tertiaryText()).pixmap(28, 28));
    generate_->setSymbol(QStringLiteral("wand.and.stars"));
    generate_->setToolTip(QString::fromUtf8(headerAction::generateTooltip.data(),
                                            qsizetype(headerAction::generateTooltip.size())));
    connect(generate_, &QPushButton::clicked, this, [this] { concerns_.videoGeneration.generateVideo(); });

    QVBoxLayout* column = centredColumn(this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QString::fromUtf8(boardContent::cardsWithoutScenesTitle.data(),
                                                     qsizetype(boardContent::cardsWithoutScenesTitle.size())),
                                   brand::systemFont(15, QFont::DemiBold), semantic::primaryText()),
                      0, Qt::AlignHCenter);
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addWidget(generate_, 0, Qt::AlignHCenter);
    refresh();
}

void CardsWithoutScenes::refresh()
{
    const std::size_t cards = concerns_.timing.storyboard() ? concerns_.timing.storyboard()->cards.size() : 0;
    const QString text = QString::fromStdString(boardContent::cardsWithoutScenesText(cards));
    text_->setText(text);
    text_->setFixedWidth(std::min(placeholderTextWidth, text_->fontMetrics().horizontalAdvance(text) + 2));
    generate_->setEnabled(!concerns_.generation.state());
}

DraftMissing::DraftMissing(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      tryAgain_(new Button(Button::Kind::accent,
                           QString::fromUtf8(boardContent::tryAgainText.data(), qsizetype(boardContent::tryAgainText.size())),
                           Button::Size::large))
{
    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(QStringLiteral("sparkles"), semantic::tertiaryText()).pixmap(28, 28));
    tryAgain_->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    connect(tryAgain_, &QPushButton::clicked, this, [this] { concerns_.storyboardRequests.draftAgain(); });

    QVBoxLayout* column = centredColumn(this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QString::fromUtf8(boardContent::draftMissingTitle.data(),
                                                     qsizetype(boardContent::draftMissingTitle.size())),
                                   brand::systemFont(15, QFont::DemiBold), semantic::primaryText()),
                      0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QString::fromUtf8(boardContent::draftMissingText.data(),
                                                     qsizetype(boardContent::draftMissingText.size())),
                                   brand::systemFont(12), semantic::secondaryText(), true),
                      0, Qt::AlignHCenter);
    column->addWidget(tryAgain_, 0, Qt::AlignHCenter);
}

DraftingPlaceholder::DraftingPlaceholder(QWidget* parent) : QWidget(parent)
{
    auto* spinner = new Spinner;
    spinner->setFixedSize(32, 32);
    QVBoxLayout* column = centredColumn(this);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QStringLiteral("Drafting your storyboard"), brand::systemFont(15, QFont::DemiBold),
                                   semantic::primaryText()),
                      0, Qt::AlignHCenter);
    column->addWidget(centredLabel(QStringLiteral("The agent is planning the scenes and laying out a rough frame for "
                                                  "each. Refine it in the chat as it appears."),
                                   brand::systemFont(12), semantic::secondaryText(), true),
                      0, Qt::AlignHCenter);
}

} // namespace zoetra
