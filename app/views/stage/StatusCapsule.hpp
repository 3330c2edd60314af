#pragma once

#include "app/views/kit/KeptDrawing.hpp"

#include <QVariantAnimation>
#include <QWidget>

#include <string>

namespace zoetra {
class Conversation;
class Generation;
class OpenProject;
class ModelWorkingStatus;

/// The compact working status of a running turn on a translucent capsule with
/// a soft shadow, at the bottom centre of its parent (14 points in). It rises
/// in from the bottom edge while fading in, and sinks out fading.
class StatusCapsule : public QWidget {
    Q_OBJECT
public:
    StatusCapsule(const Conversation& conversation, const OpenProject& openProject, const Generation& generation,
                  QWidget* parent);

    /// Shows the status of `scopeKey`, or fades out with the status it showed.
    void present(bool shown, const std::string& scopeKey);
    bool shown() const { return shown_; }
    ModelWorkingStatus* status() const { return status_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(double presence);
    void place();
    /// The capsule's shadow and face, at full presence.
    void paintCapsule(QPainter& painter) const;

    ModelWorkingStatus* status_;
    bool shown_ = false;
    /// 0 out of sight below the edge … 1 in place.
    double presence_ = 0;
    QVariantAnimation motion_;
    KeptDrawing kept_;
};

} // namespace zoetra
