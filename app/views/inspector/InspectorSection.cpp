#include "app/views/inspector/InspectorSection.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DisclosureAccessible.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/TurningChevron.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace zoetra {
namespace {

constexpr double sectionChevronSide = 8;
constexpr int sectionHeaderSpacing = 5;

QFont sectionTitleFont() { return brand::systemFont(11.5, QFont::DemiBold); }

} // namespace

SectionToggle::SectionToggle(const QString& title, QWidget* parent)
    : QAbstractButton(parent), chevron_(new TurningChevron(this))
{
    setFont(sectionTitleFont());
    setCheckable(true);
    describeAsDisclosure(*this);
    setDrawnTitle(*this, title);
    connect(this, &QAbstractButton::toggled, chevron_, &TurningChevron::setOpen);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
}

QSize SectionToggle::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + sectionHeaderSpacing + sectionChevronSide)) + 1,
            int(std::ceil(metrics.height()))};
}

void SectionToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(semantic::primaryText());
    const double titleWidth = QFontMetricsF(font()).horizontalAdvance(text());
    painter.drawText(QRectF(0, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // The chevron turns a quarter about its centre to point down while open.
    const QPointF centre(titleWidth + sectionHeaderSpacing + sectionChevronSide / 2, height() / 2.0);
    painter.translate(centre);
    painter.rotate(chevron_->angle());
    const double half = sectionChevronSide / 2;
    symbols::paint(painter, QRectF(-half, -half, sectionChevronSide, sectionChevronSide), QStringLiteral("chevron.right"),
                   semantic::tertiaryText());
}

InspectorSection::InspectorSection(const QString& title, SettingsStore& settings, MakeContent makeContent,
                                   QWidget* trailing, QWidget* parent)
    : QWidget(parent), title_(title), settings_(settings), makeContent_(std::move(makeContent)),
      toggle_(new SectionToggle(title)), column_(new QVBoxLayout)
{
    // The divider takes the last of the 12 points below the column.
    column_->setContentsMargins(14, 12, 14, 11);
    column_->setSpacing(9);
    QFrame* divider = separatorLine(QFrame::HLine);
    divider->setFixedHeight(1);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addLayout(column_);
    stack->addWidget(divider);
    auto* header = new QHBoxLayout;
    header->setSpacing(sectionHeaderSpacing);
    header->addWidget(toggle_);
    header->addStretch(1);
    if (trailing)
        header->addWidget(trailing);
    column_->addLayout(header);
    connect(toggle_, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });
    present(settings_.boolean(settingsKey(title_)).value_or(true));
}

std::string InspectorSection::settingsKey(const QString& title)
{
    return "inspector.section." + title.toStdString();
}

void InspectorSection::setOpen(bool open)
{
    storeSetting(settings_, settingsKey(title_), open);
    // Gathered first: opening or closing a section builds or deletes widgets.
    QList<QPointer<InspectorSection>> sameState;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* section = qobject_cast<InspectorSection*>(widget);
            section && &section->settings_ == &settings_ && section->title_ == title_)
            sameState << section;
    for (const QPointer<InspectorSection>& section : sameState)
        if (section)
            section->present(open);
}

void InspectorSection::present(bool open)
{
    toggle_->setChecked(open);
    if (open == isOpen())
        return;
    if (open) {
        content_ = makeContent_();
        column_->addWidget(content_);
    } else {
        delete content_;
        content_ = nullptr;
    }
}

} // namespace zoetra
