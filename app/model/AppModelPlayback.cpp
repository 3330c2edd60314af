#include "app/model/AppModel.hpp"

namespace zoetra {

void AppModel::pause()
{
    if (AudioPlayer* player = musicPlayer_.player())
        player->pause();
    playTask_.cancel();
    setIsPlaying(false);
}

} // namespace zoetra
