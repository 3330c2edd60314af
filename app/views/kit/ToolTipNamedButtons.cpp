#include "app/views/kit/ToolTipNamedButtons.hpp"

#include "app/views/kit/ClippedWidgetInterface.hpp"

#include <QAbstractButton>
#include <QTextDocumentFragment>

namespace zoetra {
namespace {

/// A symbol button as screen readers see it: a push button; when it toggles,
/// a radio button if it is one of a group of which one is checked, else a
/// check box; named by its accessible name or else its tooltip, pressed by the
/// reader's press action.
class SymbolButtonInterface : public ClippedWidgetInterface {
public:
    explicit SymbolButtonInterface(QAbstractButton* button) : ClippedWidgetInterface(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::Role role() const override
    {
        if (!button()->isCheckable())
            return QAccessible::Button;
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const QString tip = widget()->toolTip();
        return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ClippedWidgetInterface::state();
        const auto* pressable = button();
        state.checkable = pressable->isCheckable();
        state.checked = pressable->isChecked();
        state.pressed = pressable->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

/// Answers for buttons without text only; every other widget keeps Qt's own interface.
QAccessibleInterface* symbolButtonInterface(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || !button->text().isEmpty())
        return nullptr;
    return new SymbolButtonInterface(button);
}

} // namespace

void nameSymbolButtonsByToolTip()
{
    static const bool installed = [] {
        QAccessible::installFactory(symbolButtonInterface);
        return true;
    }();
    (void)installed;
}

} // namespace zoetra
