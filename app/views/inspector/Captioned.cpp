#include "app/views/inspector/Captioned.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QBoxLayout>
#include <QLabel>

namespace zoetra {

Captioned::Captioned(const QString& caption, QWidget* content, QWidget* parent) : QWidget(parent), content_(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* label = plainLabel(brand::systemFont(10), semantic::secondaryText(), caption);
    // One line that never widens the column it sits in.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(label);
    column->addWidget(content_);
    nameControls(caption);
}

void Captioned::nameControls(const QString& caption)
{
    QList<QWidget*> controls = content_->findChildren<QWidget*>();
    controls.prepend(content_);
    for (QWidget* control : controls) {
        const bool reached = control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(control);
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        // The caption is the name of the control it labels, whatever that
        // control calls itself; a control inside it keeps a name of its own.
        if (reached && (control == content_ || name.isEmpty() || symbols::has(name)))
            control->setAccessibleName(caption);
    }
}

} // namespace zoetra
