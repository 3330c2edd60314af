#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QWidget>

namespace zoetra {
class TimeField;
class TimingBar;

/// The "On screen" section of a layer's motion: the timing bar, "Enters" and
/// "Leaves" with the beats they fall on, and the hint that the timeline's bar
/// changes them.
class OnScreenFields : public QWidget {
    Q_OBJECT
public:
    explicit OnScreenFields(QWidget* parent = nullptr);

    void show(const ResolvedScene::Layer& layer, const ResolvedScene& scene);

    TimingBar* timingBar() const { return bar_; }
    TimeField* enters() const { return enters_; }
    TimeField* leaves() const { return leaves_; }

private:
    TimingBar* bar_;
    TimeField* enters_;
    TimeField* leaves_;
};

} // namespace zoetra
