#pragma once

#include <QWidget>

namespace zoetra {

/// What the layer timeline shows in place of the scene's own rows when it has
/// none (or no scene is selected): a layers symbol, "No layers yet" and a line
/// on how to add some.
class EmptyLayers : public QWidget {
    Q_OBJECT
public:
    explicit EmptyLayers(QWidget* parent = nullptr);
};

} // namespace zoetra
