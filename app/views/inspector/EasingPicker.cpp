#include "app/views/inspector/EasingPicker.hpp"

#include "app/views/inspector/CurveGlyph.hpp"
#include "app/views/inspector/EasingCurve.hpp"
#include "app/views/kit/fonts/FieldChevron.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace zoetra {
namespace {

constexpr int easingColumns = 3;
constexpr int easingTileSpacing = 6;

QString easingTitle(const std::string& name) { return QString::fromStdString(easingCurve::title(name)); }

/// A light well; the current curve's is tinted and outlined in the accent.
TileLook easingTileLook()
{
    const QColor accent = semantic::accent();
    return {.face = {.fill = brand::withOpacity(Qt::black, 0.04),
                     .radius = 7,
                     .selectedFill = brand::withOpacity(accent, 0.12),
                     .ring = accent}};
}

} // namespace

EasingTile::EasingTile(const std::string& name, bool selected, QWidget* parent)
    : Tile(easingTileLook(), parent), name_(name)
{
    setSelected(selected);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // The drawing and the title are the tile's own widgets, so the title names it rather than being painted.
    setAccessibleName(easingTitle(name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addStretch(1);
    column->addWidget(new CurveGlyph(name, 34), 0, Qt::AlignHCenter);
    QLabel* title = plainLabel(brand::systemFont(9.5), semantic::primaryText(), accessibleName());
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

EasingPicker::EasingPicker(const std::string& value, Set set, QWidget* parent)
    : Field(lineHeight, parent), value_(value), set_(std::move(set)), glyph_(new CurveGlyph(value, 16)),
      title_(plainLabel(brand::systemFont(11.5), semantic::primaryText()))
{
    setCursor(Qt::PointingHandCursor);
    // A Tab stop that Return or Space opens, named by what it picks; the curve is its description.
    new KeyboardStop(*this, QAccessible::ButtonMenu, [this] { toggle(); });
    setAccessibleName(QStringLiteral("Easing"));
    // The click that closes the popover outside it must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row()->addWidget(glyph_);
    row()->addWidget(title_, 1);
    row()->addSpacing(2);
    row()->addWidget(fieldChevron());
    setValue(value);
}

void EasingPicker::setValue(const std::string& value)
{
    value_ = value;
    glyph_->setName(value);
    title_->setText(easingTitle(value));
    setAccessibleDescription(title_->text());
}

QString EasingPicker::shownTitle() const { return title_->text(); }

AnchoredPopover* EasingPicker::popover() const { return popover_; }

void EasingPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggle();
}

void EasingPicker::toggle()
{
    if (popover_) {
        popover_->close();
        return;
    }
    popover_ = new AnchoredPopover(this);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->setContentsMargins(10, 10, 10, 10);
    auto* grid = new QGridLayout(popover_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(easingTileSpacing);
    int index = 0;
    for (const std::string_view name : easingCurve::offered) {
        auto* tile = new EasingTile(std::string(name), name == value_);
        connect(tile, &QAbstractButton::clicked, this, [this, chosen = std::string(name)] { choose(chosen); });
        grid->addWidget(tile, index / easingColumns, index % easingColumns);
        ++index;
    }
    popover_->open();
}

void EasingPicker::choose(const std::string& name)
{
    if (popover_)
        popover_->close();
    set_(name);
}

} // namespace zoetra
