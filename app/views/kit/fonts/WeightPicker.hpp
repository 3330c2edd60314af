#pragma once

#include "app/views/kit/Field.hpp"

#include <functional>

class QLabel;
class QMenu;

namespace zoetra {

/// A CSS font weight chosen by name: the field shows the nearest weight's
/// name drawn in that weight; its menu lists the nine weights, each drawn in
/// its own weight, without a check mark. Calls `set` with the chosen CSS weight.
///
///   auto* weight = new WeightPicker([&](double css) { model.layerEdits().setParam(spec, id, css); });
///   weight->setValue(stored);   // on every refresh
class WeightPicker : public Field {
    Q_OBJECT
public:
    using Set = std::function<void(double)>;

    explicit WeightPicker(Set set, QWidget* parent = nullptr);

    void setValue(double css);
    double value() const { return value_; }
    /// The name the field shows, and the font it is drawn with.
    QString shownName() const;
    QFont shownFont() const;
    /// The menu of weights, built on the first click.
    QMenu* menu() const { return menu_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showMenu();

    Set set_;
    double value_ = 400;
    QLabel* name_;
    QMenu* menu_ = nullptr;
};

} // namespace zoetra
