#pragma once

class QApplication;

namespace zoetra {

/// The application's one look: Qt's Fusion style with an explicit light
/// palette, whatever the desktop's theme, so that the brand colours and the
/// semantic colours always sit on the surfaces they were chosen for.
void useLightAppearance(QApplication& application);

} // namespace zoetra
