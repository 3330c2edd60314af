#pragma once

class QWidget;

namespace zoetra {

/// The welcome window's colours: white text on the brand's ink, lime as the
/// tint (selection marks, chosen rows), for a widget and its children.
void applyDarkScheme(QWidget& widget);

} // namespace zoetra
