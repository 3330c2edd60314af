#pragma once

#include "app/views/kit/Field.hpp"
#include "app/views/inspector/ScrubNumbers.hpp"

#include <QLabel>

#include <functional>
#include <optional>

namespace zoetra {
class CommitLine;

/// The handle of a number field: a label of its symbol or short label in
/// tertiary text, at least 12 wide, under a left-right resize cursor. A drag
/// that has moved 1 point reports the horizontal distance from the press at
/// every move, with whether Shift is down.
class ScrubHandle : public QLabel {
    Q_OBJECT
public:
    ScrubHandle(const QString& label, const QString& symbol, QWidget* parent = nullptr);

signals:
    void dragged(double dx, bool shift);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

/// The inspector's number field: a handle to scrub the value sideways and the
/// number to type, in a one-line well. Dragging sets a whole multiple of the
/// step at every move (two points a step, ten times faster with Shift);
/// typed text commits on Return and on leaving the field. The rules and the
/// texts are `scrubNumbers`'. While the number has the focus, new values
/// from elsewhere leave the typed text alone.
///
///   auto* rotation = new ScrubField({.symbol = "rotate.right", .step = 1, .range = {{-360, 360}},
///                                    .style = ScrubField::Style::degrees},
///                                   layer.rotation, [&](double value) { edits.setField(field, id, value); });
///   rotation->setValue(reloaded.rotation);   // on every refresh
class ScrubField : public Field {
    Q_OBJECT
public:
    using Style = scrubNumbers::Style;
    using Set = std::function<void(double)>;

    /// What a field is, apart from its value.
    struct Setup {
        QString label = {}; ///< the field's name, shown unless a symbol is given
        QString symbol = {}; ///< shown in place of the label when given
        double step = 1;
        std::optional<scrubNumbers::Range> range = std::nullopt;
        Style style = Style::number;
    };

    ScrubField(Setup setup, double value, Set set, QWidget* parent = nullptr);

    /// The current value; its text shows unless the number is being typed.
    void setValue(double value);
    /// New bounds for later drags and commits (the music's length can change under its start field).
    void setRange(std::optional<scrubNumbers::Range> range) { setup_.range = range; }
    double value() const { return value_; }
    ScrubHandle* handle() const { return handle_; }
    CommitLine* number() const { return number_; }

private:
    void scrub(double dx, bool shift);
    void commit();
    QString formatted(double value) const;

    Setup setup_;
    double value_;
    Set set_;
    std::optional<double> dragStart_;
    ScrubHandle* handle_;
    CommitLine* number_;
};

} // namespace zoetra
