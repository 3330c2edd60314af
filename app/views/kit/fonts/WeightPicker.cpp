#include "app/views/kit/fonts/WeightPicker.hpp"

#include "app/views/kit/fonts/FieldChevron.hpp"
#include "app/views/kit/fonts/FontWeights.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace zoetra {

WeightPicker::WeightPicker(Set set, QWidget* parent)
    : Field(lineHeight, parent), set_(std::move(set)), name_(plainLabel(brand::systemFont(11.5), semantic::primaryText()))
{
    setCursor(Qt::PointingHandCursor);
    new KeyboardStop(*this, QAccessible::ButtonMenu, [this] { showMenu(); });
    // Named by what it picks; what it holds is its description.
    setAccessibleName(QStringLiteral("Weight"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row()->addWidget(name_, 1);
    row()->addWidget(fieldChevron());
    setValue(value_);
}

void WeightPicker::setValue(double css)
{
    value_ = css;
    name_->setFont(brand::systemFont(11.5, fontWeights::qtWeight(css)));
    name_->setText(fontWeights::name(css));
    setAccessibleDescription(name_->text());
}

QString WeightPicker::shownName() const { return name_->text(); }

QFont WeightPicker::shownFont() const { return name_->font(); }

void WeightPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        showMenu();
}

void WeightPicker::showMenu()
{
    if (!menu_) {
        menu_ = new QMenu(this);
        for (const fontWeights::Row& row : fontWeights::rows) {
            QAction* item = menu_->addAction(QString::fromLatin1(row.name));
            item->setFont(brand::systemFont(13, fontWeights::qtWeight(row.css)));
            connect(item, &QAction::triggered, this, [this, css = row.css] { set_(css); });
        }
    }
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace zoetra
