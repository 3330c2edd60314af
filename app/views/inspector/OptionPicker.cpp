/*
 * Offers one choice out of several options, as a row of icon buttons or as a menu, whichever
 * optionPickerRule picks for them. build() makes that form and runs again only when the options
 * change, while showValue() marks value_ in it. A choice goes to set_ as the raw option; value_
 * itself stays as it was until setValue() brings the new one.
 */
#include "app/views/inspector/OptionPicker.hpp"

#include "app/views/inspector/OptionPickerRule.hpp"
#include "app/views/kit/fonts/FieldChevron.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/core/documents/ParamSpec.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr int optionRowInset = 2;
constexpr double optionSymbolSide = 12;

// For display only: value_ and set_ work with the raw word.
QString humanized(const QString& word) { return QString::fromStdString(ParamSpec::humanize(word.toStdString())); }

/// The menu form: the current option's name and the chevrons in a one-line well.
class OptionMenuButton : public Field {
public:
    explicit OptionMenuButton(std::function<void()> open) : Field(lineHeight), open_(std::move(open))
    {
        title_ = plainLabel(brand::systemFont(11.5), semantic::primaryText());
        // Ignoring the label's own width keeps a long option name from widening the well.
        title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row()->addWidget(title_, 1);
        row()->addSpacing(2);
        row()->addWidget(fieldChevron());
        setCursor(Qt::PointingHandCursor);
    }

    QLabel* title_;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            open_();
    }

private:
    std::function<void()> open_;
};

} // namespace

OptionButton::OptionButton(const QString& option, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), option_(option), symbol_(symbol)
{
    // One of a row of which one is chosen: a radio button to screen readers.
    setCheckable(true);
    setAutoExclusive(true);
    setToolTip(plainToolTip(humanized(option)));
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
    setMinimumHeight(22);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void OptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        QPainterPath raised;
        // The shape ends 1 pixel above the bottom edge, which leaves room for its shadow half a
        // pixel lower.
        raised.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1), 5, 5);
        painter.fillPath(raised.translated(0, 0.5), brand::withOpacity(Qt::black, 0.12));
        painter.fillPath(raised, semantic::controlBackground());
    }
    // Centres the symbol: in a button of 40 by 22 its top left corner is at 14, 5.
    const QRectF box(QPointF(width() / 2.0 - optionSymbolSide / 2, height() / 2.0 - optionSymbolSide / 2),
                     QSizeF(optionSymbolSide, optionSymbolSide));
    symbols::paint(painter, box, symbol_, isChecked() ? semantic::primaryText() : semantic::secondaryText());
}

OptionPicker::OptionPicker(const QString& value, const QStringList& options, Set set, QWidget* parent)
    : QWidget(parent), value_(value), options_(options), set_(std::move(set))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void OptionPicker::setValue(const QString& value, const QStringList& options)
{
    // Set before build(), which already shows value_ in the new content.
    value_ = value;
    if (options != options_) {
        options_ = options;
        build();
    }
    showValue();
}

void OptionPicker::build()
{
    if (content_) {
        // A click on one of its buttons may be what changed the options.
        content_->setParent(nullptr);
        // Losing its parent has already taken the old content out of the layout; the delete waits
        // for the event loop, so a click handler still running can return first.
        content_->deleteLater();
    }
    showsRow_ = optionPickerRule::showsRow(options_);
    if (showsRow_) {
        content_ = new Card({.fill = brand::withOpacity(Qt::black, 0.05), .radius = 7});
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(optionRowInset, optionRowInset, optionRowInset, optionRowInset);
        row->setSpacing(2);
        for (const QString& option : options_) {
            // The dereference relies on showsRow() accepting only options that each have a symbol.
            auto* button = new OptionButton(option, *optionPickerRule::symbol(option));
            // The option is captured by value, so the callback doesn't depend on options_, which
            // setValue() may replace.
            connect(button, &QAbstractButton::clicked, this, [this, option] { set_(option); });
            row->addWidget(button, 1);
        }
    } else {
        content_ = new OptionMenuButton([this] { openMenu(); });
    }
    layout()->addWidget(content_);
    showValue();
}

void OptionPicker::showValue()
{
    for (OptionButton* button : buttons()) {
        // The row's checked button unchecks too when the value is none of its options.
        button->setAutoExclusive(false);
        // Qt won't uncheck the checked button of an exclusive set, so exclusivity is off for just
        // this step.
        button->setChecked(button->option() == value_);
        button->setAutoExclusive(true);
    }
    // showsRow_ tells which type content_ has, and this cast relies on build() setting the two
    // together.
    if (!showsRow_)
        static_cast<OptionMenuButton*>(content_)->title_->setText(humanized(value_));
}

QList<OptionButton*> OptionPicker::buttons() const
{
    return showsRow_ ? content_->findChildren<OptionButton*>() : QList<OptionButton*>();
}

QString OptionPicker::menuTitle() const
{
    return showsRow_ ? QString() : static_cast<OptionMenuButton*>(content_)->title_->text();
}

QMenu* OptionPicker::menu() const { return findChild<QMenu*>(); }

void OptionPicker::openMenu()
{
    auto* choices = new QMenu(this);
    // Closing the menu has Qt delete it, so menu() finds one only around the time it is open.
    choices->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& option : options_)
        choices->addAction(plainMenuText(humanized(option)), this, [this, option] { set_(option); });
    // popup() returns at once; the choice arrives later through the action's callback.
    choices->popup(content_->mapToGlobal(QPoint(0, content_->height())));
}

QSize OptionPicker::sizeHint() const { return {120, Field::lineHeight}; }

} // namespace zoetra
