#pragma once

#include "app/conversation/GenerationState.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace zoetra {

/// The generation of a whole video from its storyboard, as the window shows
/// it: whether one runs and how far it has come, and the scenes that a
/// program's turn (the generation's or a storyboard request's) works on now.
///
/// A generation runs from `start` until `finish`, stopped or not: one started
/// meanwhile would meet the scenes still being animated. Its phases follow in
/// order (the look, the scenes one by one, the review of the cuts); a step out
/// of order changes nothing. Stopping cancels the generation's guard but shows
/// its phase until its running turns have ended and the model calls `finish`.
/// Confined to the main thread; a write that stores an equal value emits nothing.
class Generation : public QObject {
    Q_OBJECT

public:
    explicit Generation(QObject* parent = nullptr);

    /// How far the running generation has come; none while none runs.
    const std::optional<GenerationState>& state() const { return state_; }
    /// The scenes a program's turn works on now.
    const std::set<std::string>& scenes() const { return scenes_; }
    /// Whether a generation runs, stopped or not.
    bool running() const { return running_; }

    /// Starts a generation at building the look and returns the guard that
    /// `stop` cancels; none while a generation runs.
    std::optional<TaskGuard> start();
    /// The look is built: the `total` scene turns begin.
    void beginScenes(int total);
    /// One more scene turn has ended.
    void sceneEnded();
    /// Every scene turn has ended: the review of the cuts begins.
    void beginReview();
    /// Cancels the running generation's guard; it runs on until `finish`.
    void stop();
    /// The generation's work has ended, stopped or not: its phase goes, and
    /// another generation may start. Its scene turns have released their
    /// marks by then; the marks of other turns stay.
    void finish();

    /// A program's turn on the scene begins.
    void markWorking(const std::string& sceneId);
    /// A program's turn on the scene has ended; the scene stays marked while
    /// another turn still works on it.
    void markDone(const std::string& sceneId);

signals:
    void stateChanged();
    void scenesChanged();

private:
    void setState(std::optional<GenerationState> value);
    void setScenes(std::set<std::string> value);
    /// The scene turns' progress, when that is the phase.
    const GenerationState::Scenes* scenesPhase() const;

    std::optional<GenerationState> state_;
    std::set<std::string> scenes_;
    /// How many running turns work on each marked scene.
    std::map<std::string, int> turnsOn_;
    bool running_ = false;
    /// The running generation's work; `stop` cancels it.
    TaskSlot work_;
};

} // namespace zoetra
