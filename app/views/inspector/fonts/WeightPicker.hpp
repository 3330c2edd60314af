#pragma once

#include <QAbstractButton>

#include <functional>

class QMenu;

namespace zoetra {

/// A CSS font weight chosen by name: the field shows the nearest weight's
/// name drawn in that weight; its menu lists the nine weights, each drawn in
/// its own weight. Calls `set` with the chosen CSS weight.
///
///   auto* weight = new WeightPicker([&](double css) { model.setParam(spec, id, css); });
///   weight->setValue(stored);   // on every refresh
class WeightPicker : public QAbstractButton {
    Q_OBJECT
public:
    using Set = std::function<void(double)>;

    explicit WeightPicker(Set set, QWidget* parent = nullptr);

    void setValue(double css);
    double value() const { return value_; }
    /// The font the field draws its name with.
    QFont nameFont() const;
    /// The menu of weights, built on the first click.
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showMenu();

    Set set_;
    double value_ = 400;
    bool hovering_ = false;
    QMenu* menu_ = nullptr;
};

} // namespace zoetra
