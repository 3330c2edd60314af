#pragma once

#include <QWidget>

#include <string_view>

class QCheckBox;

namespace zoetra {

class SettingsStore;

/// The Motion tab of the settings: "Reduce motion", stored as the user's
/// setting and applied to every view at once (steps, cards, banners and
/// chevrons then take their new place without moving).
class MotionSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr std::string_view reduceMotionKey = "appearance.reduceMotion";

    explicit MotionSettings(SettingsStore& settings, QWidget* parent = nullptr);

    /// Applies the stored choice to the views; the application calls it at start.
    static void applyStored(const SettingsStore& settings);

    QCheckBox& reduceMotionSwitch() const { return *reduceMotion_; }

private:
    SettingsStore& settings_;
    QCheckBox* reduceMotion_;
};

} // namespace zoetra
