#pragma once

#include <QWidget>

#include <vector>

class QLabel;

namespace zoetra {

/// A time shown in a field's well, read only: "1.50s" and, when it falls on
/// one of the scene's beats, "beat N" at the right.
class TimeField : public QWidget {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    void show(double seconds, const std::vector<double>& beats);
    QString timeText() const;
    /// "beat N", or empty when the time falls on no beat.
    QString beatText() const;

private:
    QLabel* time_;
    QLabel* beat_;
};

} // namespace zoetra
