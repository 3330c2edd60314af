#pragma once

#include <QList>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace zoetra::musicDrop {

/// The file a drop of `urls` imports as music: the first local file, in the
/// order given, whose extension, in lower case, is one of the music's audio
/// types. None when no file matches: the drop is refused.
std::optional<std::filesystem::path> choose(const QList<QUrl>& urls);

} // namespace zoetra::musicDrop
