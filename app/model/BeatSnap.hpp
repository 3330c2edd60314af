#pragma once

#include <QObject>

#include <string_view>

namespace zoetra {

class SettingsStore;

/// Whether the timeline snaps layer edges to the beat: the user's
/// "timeline.snap" setting, on until switched off. Confined to the main thread.
class BeatSnap : public QObject {
    Q_OBJECT

public:
    /// The settings key of the switch.
    static constexpr std::string_view settingsKey = "timeline.snap";

    /// Reads "timeline.snap"; anything but a stored boolean reads as on.
    explicit BeatSnap(SettingsStore& settings, QObject* parent = nullptr);

    bool isOn() const { return on_; }
    /// Stores the value under "timeline.snap" on every write, changed or not;
    /// a settings file that cannot be written keeps the value in memory only.
    void setOn(bool value);

signals:
    void isOnChanged();

private:
    SettingsStore& settings_;
    bool on_;
};

} // namespace zoetra
