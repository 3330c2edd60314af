#include "app/views/kit/SegmentedControlAccessible.hpp"

#include "app/views/kit/SegmentedControl.hpp"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace zoetra {
namespace {

/// One segment: no widget of its own, so it lives as long as its control's interface.
class SegmentInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentInterface(SegmentedControl* control, int index) : control_(control), index_(index) {}

    bool isValid() const override { return control_ && index_ < control_->titles().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return control_ ? control_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(control_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? control_->titles().at(index_) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const auto boxes = SegmentedControl::segmentBoxes(int(control_->titles().size()), control_->size());
        const QRect box = boxes.at(std::size_t(index_)).toAlignedRect();
        return QRect(control_->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool chosen = control_->currentIndex() == index_;
        state.selectable = true;
        state.selected = chosen;
        state.focusable = true;
        state.focused = chosen && control_->hasFocus();
        state.invisible = !control_->isVisible();
        state.disabled = !control_->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && isValid() && control_->isEnabled())
            control_->setCurrentIndex(index_);
    }

    int index() const { return index_; }

private:
    QPointer<SegmentedControl> control_;
    int index_;
};

/// The control as a tab list with a child per segment, made once and kept.
class SegmentedControlInterface : public QAccessibleWidget {
public:
    explicit SegmentedControlInterface(SegmentedControl* control)
        : QAccessibleWidget(control, QAccessible::PageTabList)
    {
    }

    ~SegmentedControlInterface() override
    {
        for (const QAccessible::Id id : std::as_const(segments_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(control()->titles().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto known = segments_.constFind(index); known != segments_.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* segment = new SegmentInterface(control(), index);
        segments_.insert(index, QAccessible::registerAccessibleInterface(segment));
        return segment;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto known = segments_.constBegin(); known != segments_.constEnd(); ++known)
            if (QAccessible::accessibleInterface(known.value()) == child)
                return known.key();
        return -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        return control()->hasFocus() ? child(control()->currentIndex()) : nullptr;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int index = 0; index < childCount(); ++index)
            if (QAccessibleInterface* segment = child(index); segment->rect().contains(x, y))
                return segment;
        return nullptr;
    }

private:
    SegmentedControl* control() const { return static_cast<SegmentedControl*>(widget()); }

    mutable QHash<int, QAccessible::Id> segments_;
};

QAccessibleInterface* segmentedControlInterface(const QString&, QObject* object)
{
    auto* control = qobject_cast<SegmentedControl*>(object);
    return control ? new SegmentedControlInterface(control) : nullptr;
}

} // namespace

void describeSegmentedControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(segmentedControlInterface);
        return true;
    }();
    (void)installed;
}

} // namespace zoetra
