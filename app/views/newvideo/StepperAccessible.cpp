/*
 * Gives `Stepper` widgets a value interface for assistive technology, made on request by a factory
 * that is installed once per process. Reads come straight from the widget, while writes go through
 * `Stepper::step`, so the owner still decides each new value.
 */
#include "app/views/newvideo/StepperAccessible.hpp"

#include "app/views/kit/ClippedWidgetInterface.hpp"
#include "app/views/newvideo/Stepper.hpp"

namespace zoetra {
namespace {

class StepperInterface : public ClippedWidgetInterface, public QAccessibleValueInterface {
public:
    explicit StepperInterface(Stepper* stepper) : ClippedWidgetInterface(stepper, QAccessible::SpinBox) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? stepper()->spokenValue() : ClippedWidgetInterface::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the value part has its own address, and a
        // `void*` to the whole object would be misread by the caller.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return ClippedWidgetInterface::interface_cast(type);
    }

    QVariant currentValue() const override { return stepper()->value(); }
    QVariant maximumValue() const override { return stepper()->range().highest; }
    QVariant minimumValue() const override { return stepper()->range().lowest; }
    QVariant minimumStepSize() const override { return stepper()->range().step; }

    /// Steps towards `value` until it is reached or the stepper can go no further that way.
    void setCurrentValue(const QVariant& value) override
    {
        const double wanted = value.toDouble();
        const int direction = wanted > stepper()->value() ? 1 : -1;
        // Relies on the owner calling `setValue` while `stepped` is being emitted; an unchanged
        // value ends the loop, which would otherwise never finish. A target between steps is
        // passed once: from 10 in steps of 5, asking for 18 gives 15, then 20, and stops.
        for (double before = stepper()->value(); (wanted - before) * direction > 0; before = stepper()->value()) {
            stepper()->step(direction);
            if (stepper()->value() == before)
                return;
        }
    }

private:
    Stepper* stepper() const { return static_cast<Stepper*>(widget()); }
};

QAccessibleInterface* stepperInterface(const QString&, QObject* object)
{
    auto* stepper = qobject_cast<Stepper*>(object);
    // Null for other objects lets Qt go on to the next factory.
    return stepper ? new StepperInterface(stepper) : nullptr;
}

} // namespace

void describeSteppers()
{
    static const bool installed = [] {
        QAccessible::installFactory(stepperInterface);
        return true;
    }();
    (void)installed;
}

} // namespace zoetra
