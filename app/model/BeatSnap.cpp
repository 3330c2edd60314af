#include "app/model/BeatSnap.hpp"

#include "kit/support/SettingsStore.hpp"

#include <string>

namespace zoetra {

BeatSnap::BeatSnap(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), on_(settings.boolean(std::string(settingsKey)).value_or(true))
{
}

void BeatSnap::setOn(bool value)
{
    // Stored on every write, so that a value the settings lost is written again.
    storeSetting(settings_, std::string(settingsKey), value);
    if (value == on_)
        return;
    on_ = value;
    emit isOnChanged();
}

} // namespace zoetra
