#pragma once

#include <QLabel>
#include <QString>

namespace zoetra {

/// The transport's time: the current time (15-point semibold) and "/ " with
/// the total (12-point medium, tertiary) beside it on one baseline, 5 apart,
/// as one label of rich text. A new time repaints only this label.
class TimeReadout : public QLabel {
    Q_OBJECT
public:
    explicit TimeReadout(QWidget* parent = nullptr);

    void setTimes(const QString& current, const QString& total);
    QString current() const { return current_; }
    QString total() const { return total_; }

private:
    QString current_;
    QString total_;
};

} // namespace zoetra
