#pragma once

#include "app/views/kit/Field.hpp"

#include <QAbstractButton>
#include <QStringList>

#include <functional>

class QMenu;

namespace zoetra {

/// One option of an option row: its symbol, raised on a white rounded
/// rectangle while it is the current option.
class OptionButton : public QAbstractButton {
    Q_OBJECT
public:
    OptionButton(const QString& option, const QString& symbol, QWidget* parent = nullptr);

    const QString& option() const { return option_; }
    QSize sizeHint() const override { return {28, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString option_;
    QString symbol_;
};

/// A choice among named options, drawn by `optionPickerRule::showsRow`:
/// either a row of symbol buttons of equal width on a faint rounded track,
/// the current one raised, each with the option's humanized name as tooltip;
/// or a menu button in a one-line well showing the current option's
/// humanized name, whose menu lists every option (no check mark). A value
/// that is no option selects nothing in the row.
///
///   auto* align = new OptionPicker("left", {"left", "center", "right"},
///                                  [&](const QString& option) { model.layerEdits().setParam(spec, id, option); });
class OptionPicker : public QWidget {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;

    OptionPicker(const QString& value, const QStringList& options, Set set, QWidget* parent = nullptr);

    /// The current option, and the options when they changed.
    void setValue(const QString& value, const QStringList& options);
    const QString& value() const { return value_; }
    const QStringList& options() const { return options_; }
    bool showsRow() const { return showsRow_; }
    /// The row's buttons, in option order; empty for a menu.
    QList<OptionButton*> buttons() const;
    /// The menu's text while it is a menu.
    QString menuTitle() const;
    /// The open menu, or null.
    QMenu* menu() const;

    QSize sizeHint() const override;

private:
    void build();
    void openMenu();
    void showValue();

    QString value_;
    QStringList options_;
    Set set_;
    bool showsRow_ = false;
    QWidget* content_ = nullptr;
};

} // namespace zoetra
