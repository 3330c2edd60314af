#pragma once

#include <QWidget>

namespace zoetra {

/// What the Design tab shows for one layer or one scene. The tab builds a
/// panel when the selection moves to another layer or scene, and otherwise
/// asks the panel it shows to refresh in place after every change of the
/// model, so a field being typed in keeps its focus and its text.
class InspectorPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Reads the model again and shows its values.
    virtual void refresh() = 0;
};

} // namespace zoetra
