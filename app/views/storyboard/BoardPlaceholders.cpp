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
#include <string_view>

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

/// The symbol over a placeholder's title, 28 points in the tertiary colour.
QLabel* placeholderIcon(const QString& symbol)
{
    auto* icon = new QLabel;
    icon->setPixmap(symbols::icon(symbol, semantic::tertiaryText()).pixmap(28, 28));
    return icon;
}

/// A placeholder's title: 15-point semibold in the primary colour.
QLabel* placeholderTitle(const QString& title)
{
    return centredLabel(title, brand::systemFont(15, QFont::DemiBold), semantic::primaryText());
}

/// A placeholder's explanation: 12 points in the secondary colour, wrapped.
QLabel* placeholderText(const QString& text)
{
    return centredLabel(text, brand::systemFont(12), semantic::secondaryText(), true);
}

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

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
    connect(create_, &QPushButton::clicked, this,
            [this] { concerns_.storyboardRequests.createStoryboardFromScenes(); });

    QVBoxLayout* column = centredColumn(this);
    column->addWidget(placeholderIcon(QStringLiteral("rectangle.split.3x1")), 0, Qt::AlignHCenter);
    column->addWidget(placeholderTitle(QStringLiteral("No storyboard yet")), 0, Qt::AlignHCenter);
    column->addWidget(placeholderText(QStringLiteral("Write one from the scenes this project already has, then keep "
                                                     "it as the plan for global changes.")),
                      0, Qt::AlignHCenter);
    column->addWidget(create_, 0, Qt::AlignHCenter);
    refresh();
}

void NoStoryboard::refresh() { create_->setEnabled(concerns_.agentAvailability.installation().has_value()); }

CardsWithoutScenes::CardsWithoutScenes(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      text_(placeholderText(QString())),
      generate_(new Button(Button::Kind::accent, fromView(headerAction::generateText), Button::Size::large))
{
    generate_->setSymbol(QStringLiteral("wand.and.stars"));
    generate_->setToolTip(fromView(headerAction::generateTooltip));
    connect(generate_, &QPushButton::clicked, this, [this] { concerns_.videoGeneration.generateVideo(); });

    QVBoxLayout* column = centredColumn(this);
    column->addWidget(placeholderIcon(QStringLiteral("rectangle.split.3x1")), 0, Qt::AlignHCenter);
    column->addWidget(placeholderTitle(fromView(boardContent::cardsWithoutScenesTitle)), 0, Qt::AlignHCenter);
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addWidget(generate_, 0, Qt::AlignHCenter);
    refresh();
}

void CardsWithoutScenes::refresh()
{
    const std::size_t cards = concerns_.openProject.storyboard() ? concerns_.openProject.storyboard()->cards.size() : 0;
    const QString text = QString::fromStdString(boardContent::cardsWithoutScenesText(cards));
    text_->setText(text);
    text_->setFixedWidth(std::min(placeholderTextWidth, text_->fontMetrics().horizontalAdvance(text) + 2));
    generate_->setEnabled(!concerns_.generation.state());
}

DraftMissing::DraftMissing(const StoryboardConcerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      tryAgain_(new Button(Button::Kind::accent, fromView(boardContent::tryAgainText), Button::Size::large))
{
    tryAgain_->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    connect(tryAgain_, &QPushButton::clicked, this, [this] { concerns_.storyboardRequests.draftAgain(); });

    QVBoxLayout* column = centredColumn(this);
    column->addWidget(placeholderIcon(QStringLiteral("sparkles")), 0, Qt::AlignHCenter);
    column->addWidget(placeholderTitle(fromView(boardContent::draftMissingTitle)), 0, Qt::AlignHCenter);
    column->addWidget(placeholderText(fromView(boardContent::draftMissingText)), 0, Qt::AlignHCenter);
    column->addWidget(tryAgain_, 0, Qt::AlignHCenter);
}

DraftingPlaceholder::DraftingPlaceholder(QWidget* parent) : QWidget(parent)
{
    auto* spinner = new Spinner;
    spinner->setFixedSize(32, 32);
    QVBoxLayout* column = centredColumn(this);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(placeholderTitle(QStringLiteral("Drafting your storyboard")), 0, Qt::AlignHCenter);
    column->addWidget(placeholderText(QStringLiteral("The agent is planning the scenes and laying out a rough frame "
                                                     "for each. Refine it in the chat as it appears.")),
                      0, Qt::AlignHCenter);
}

} // namespace zoetra
